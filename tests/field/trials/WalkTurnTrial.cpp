// walk-turn: a robot standing at (-4, 0) facing the opponent goal walks to a place 2 m behind it and
// turns round there, then to a place 2 m to its left (turning a quarter left), then to one 2 m to
// its right (a quarter right): it arrives at each (on ground truth within 0.05 m and 5 degrees, as
// the straight walk), standing, without a fall.
#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

const char* const kLegNames[] = {"behind", "left", "right"};

void body(TrialRun& run) {
    WalkCourse::Options options;
    options.beam = {-4, 0, 0};
    options.targets = {{-6, 0, 180}, {-6, -2, -90}, {-8, -2, 180}};
    WalkCourse course(run, options);
    if (!course.join())
        return;
    const std::vector<WalkLeg> legs = course.follow(150);
    RunResult& result = run.result();
    result.add("falls", course.falls());
    for (std::size_t i = 0; i < options.targets.size(); ++i) {
        const char* name = kLegNames[i];
        if (i >= legs.size() || !legs[i].arrived || !legs[i].end) {
            result.fail(std::string("the walk ") + name + " did not arrive");
            continue;
        }
        result.add("arrival position error", name, *legs[i].positionError());
        result.add("arrival heading error", name, *legs[i].headingError());
        result.add("walk time", name, legs[i].seconds);
    }
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "walk-turn";
    spec.summary = "walk 2 m behind, then 2 m to the left, then 2 m to the right, turning: arrive, no fall";
    spec.runs = 10;
    spec.figures = {
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        // Arriving is judged on ground truth with the straight walk's bar.
        FigureDef{"arrival position error", "m", Better::Lower, 3, {Bar{Bar::Of::Worst, 0.05}}},
        FigureDef{"arrival heading error", "deg", Better::Lower, 1, {Bar{Bar::Of::Worst, 5}}},
        FigureDef{"walk time", "s", Better::Lower, 2, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
