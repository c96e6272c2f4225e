// walk-straight: a robot standing at (-6, 0) facing the opponent goal walks to (-2, 0), 4 m ahead,
// and faces on: it arrives, standing, within 0.05 m and 5 degrees, without a fall. The mean speed
// and how far the path strays from the straight line are measured.
#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

void body(TrialRun& run) {
    WalkCourse::Options options;
    options.beam = {-6, 0, 0};
    options.targets = {{-2, 0, 0}};
    WalkCourse course(run, options);
    if (!course.join())
        return;
    const std::vector<WalkLeg> legs = course.follow(60);
    RunResult& result = run.result();
    result.add("falls", course.falls());
    if (legs.empty() || !legs.front().arrived || !legs.front().end) {
        result.fail("the walk did not arrive");
        return;
    }
    const WalkLeg& leg = legs.front();
    result.add("arrival position error", *leg.positionError());
    result.add("arrival heading error", *leg.headingError());
    result.add("mean speed", *leg.meanSpeed());
    result.add("lateral drift", leg.lateralDrift);
    result.add("walk time", leg.seconds);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "walk-straight";
    spec.summary = "walk 4 m ahead from standing: arrive within 0.05 m and 5 degrees, no fall";
    spec.runs = 10;
    spec.figures = {
        FigureDef{"arrival position error", "m", Better::Lower, 3, {Bar{Bar::Of::Worst, 0.05}}},
        FigureDef{"arrival heading error", "deg", Better::Lower, 1, {Bar{Bar::Of::Worst, 5}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        FigureDef{"mean speed", "m/s", Better::Higher, 3, {Bar{Bar::Of::Median, 0.4, false}}},
        FigureDef{"lateral drift", "m", Better::Lower, 3, {}},
        FigureDef{"walk time", "s", Better::Lower, 2, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
