// walk-endurance: five minutes of walking between random places of the own half, each faced in a
// random direction (the same targets for the same run number): at most one fall (the walker runs
// the balance watch as the player does, so a fallen walker gets up by itself and goes on; a fall
// counts once, however long the get-up takes). The places reached on ground truth (within 0.05 m and 5
// degrees, as the straight walk), and how well, are counted.
#include <algorithm>
#include <random>

#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

constexpr double kCourseSeconds = 300;
/** More targets than five minutes can reach. */
constexpr int kTargets = 80;
/** A target is reached when the robot stands this close to it, m, and turned this close, degrees. */
constexpr double kReachedWithin = 0.05;
constexpr double kReachedTurnedWithin = 5;

void body(TrialRun& run) {
    std::mt19937 random(static_cast<unsigned>(1000 + run.index()));
    std::uniform_real_distribution<double> x(-8, -1);
    std::uniform_real_distribution<double> y(-4, 4);
    std::uniform_real_distribution<double> direction(-180, 180);
    WalkCourse::Options options;
    options.beam = {-5, 0, 0};
    for (int i = 0; i < kTargets; ++i)
        options.targets.push_back({x(random), y(random), direction(random)});
    options.pause = 1.5;
    options.giveUp = 40;
    options.balanceWatch = true;
    WalkCourse course(run, options);
    if (!course.join())
        return;
    const std::vector<WalkLeg> legs = course.follow(kCourseSeconds);
    RunResult& result = run.result();
    result.add("falls", course.falls());
    int reached = 0;
    int reported = 0;
    for (const WalkLeg& leg : legs) {
        if (!leg.arrived || !leg.end)
            continue;
        ++reported;
        // Reached on ground truth, with the straight walk's bar.
        if (*leg.positionError() <= kReachedWithin && *leg.headingError() <= kReachedTurnedWithin)
            ++reached;
        result.add("arrival position error", *leg.positionError());
        result.add("arrival heading error", *leg.headingError());
        result.add("walk speed", *leg.meanSpeed());
    }
    result.add("targets reached", reached);
    result.add("targets the walk said it reached", reported);
    result.add("targets given up", static_cast<double>(
                                       std::count_if(legs.begin(), legs.end(), [](const WalkLeg& l) { return !l.arrived; })));
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "walk-endurance";
    spec.summary = "five minutes walking between random places of the own half: at most one fall";
    spec.runs = 1;
    spec.figures = {
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 1}}},
        FigureDef{"targets reached", "", Better::Higher, 0, {}},
        FigureDef{"targets the walk said it reached", "", Better::Higher, 0, {}},
        FigureDef{"targets given up", "", Better::Lower, 0, {}},
        FigureDef{"arrival position error", "m", Better::Lower, 3, {}},
        FigureDef{"arrival heading error", "deg", Better::Lower, 1, {}},
        FigureDef{"walk speed", "m/s", Better::Higher, 3, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
