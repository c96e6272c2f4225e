// no-false-alarm: the trial agent stands for 5 minutes in "squat" with the balance watch running
// every cycle. The watch must never queue a fall or get-up while the robot is up, and the robot must
// stay up (ground truth) throughout. Walking joins this trial once it exists.
#include <sstream>
#include <string>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kStandSeconds = 300.0;

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "no-false-alarm";
    spec.summary = "5 minutes of standing with the balance watch: no fall reaction while the robot is up";
    spec.runs = 1;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{"fall reactions", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, true}}},
        FigureDef{"seconds down", "s", Better::Lower, 1, {Bar{Bar::Of::Worst, 0, true}}},
    };
    spec.body = [](TrialRun& run) {
        FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY, {});
        if (!player.waitStanding(20.0))
            return;
        double down = 0;
        for (double t = 0; t < kStandSeconds; t += 0.2) {
            const std::optional<RobotTruth> r = player.robot();
            if (!r || !isStanding(*r))
                down += 0.2;
            run.sleep(0.2);
        }
        // Each change of what the watch plays is one report line; "plays -" is the watch idle.
        int reactions = 0;
        for (const std::string& line : player.reportLines())
            if (line.find(" plays ") != std::string::npos && line.find(" plays -") == std::string::npos) {
                ++reactions;
                run.result().note(line);
            }
        run.result().add("fall reactions", reactions);
        run.result().add("seconds down", down);
    };
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
