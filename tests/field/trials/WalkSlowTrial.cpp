// walk-slow: a robot standing at (-6, 0) facing the opponent goal walks slowly to (-5, 0), 1 m
// ahead: it arrives, standing, within 0.03 m and 3 degrees, without a fall.
#include "field/lib/TrialRun.h"
#include "field/lib/WalkCourse.h"

namespace field {
namespace {

void body(TrialRun& run) {
    WalkCourse::Options options;
    options.beam = {-6, 0, 0};
    // Place and direction as x, y and degrees: 1 m on from the beam with the same heading, so the
    // course asks for no turn.
    options.targets = {{-5, 0, 0}};
    options.slow = true;
    WalkCourse course(run, options);
    if (!course.join())
        return;
    const std::vector<WalkLeg> legs = course.follow(60);
    RunResult& result = run.result();
    // Added before the arrival check, so a run that never arrives still reports its falls.
    result.add("falls", course.falls());
    // The order matters: front() needs a non-empty list, and the figures below dereference
    // optional values, so a leg without an arrival or an end must leave first.
    if (legs.empty() || !legs.front().arrived || !legs.front().end) {
        result.fail("the slow walk did not arrive");
        return;
    }
    result.add("arrival position error", *legs.front().positionError());
    result.add("arrival heading error", *legs.front().headingError());
    result.add("mean speed", *legs.front().meanSpeed());
    result.add("walk time", legs.front().seconds);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "walk-slow";
    spec.summary = "walk slowly 1 m ahead: arrive within 0.03 m and 3 degrees, no fall";
    spec.runs = 10;
    // The names repeat the strings body() adds. Speed and time carry no bar and are only measured,
    // while one fall already exceeds the worst-run bar of 0.
    spec.figures = {
        FigureDef{"arrival position error", "m", Better::Lower, 3, {Bar{Bar::Of::Worst, 0.03}}},
        FigureDef{"arrival heading error", "deg", Better::Lower, 1, {Bar{Bar::Of::Worst, 3}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        FigureDef{"mean speed", "m/s", Better::Higher, 3, {}},
        FigureDef{"walk time", "s", Better::Lower, 2, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
