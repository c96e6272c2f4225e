// goalkeeper-drop-left, goalkeeper-drop-right: the trial agent stands and dives with the goalkeeper's
// task::Fall to one side, holds the lying pose with task::KeepFall for a second, and is then left to
// the balance watch. Every run must end lying on the asked side (10 of 10), and stand again within
// 10 s of landing. The game is on (PlayOn) from before the dive, as in a match.
#include <string>
#include <vector>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kGetUpLimit = 10.0;

TrialSpec makeSpec(const std::string& side, Lying lying) {
    TrialSpec spec;
    spec.name = "goalkeeper-drop-" + side;
    spec.summary = "the goalkeeper's dive to the " + side + " lands on that side, then the robot gets up";
    spec.runs = 10;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{"on the asked side", "", Better::Higher, 0, {Bar{Bar::Of::Worst, 1, true}}},
        FigureDef{"get-up time", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, kGetUpLimit, true}}},
    };
    spec.body = [side, lying](TrialRun& run) {
        FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY, {"--drop", side, "--drop-at", "6", "--hold", "1"});
        if (!player.waitStanding(20.0))
            return;
        // Robots fall and get up in play, where the server freezes a robot's arm and leg joints for a
        // second whenever a lower arm touches a thigh; before the kick-off it lets that pass.
        run.monitor().setPlayMode("PlayOn");
        if (!player.waitDown(15.0))
            return;
        run.sleep(0.5);
        const std::optional<RobotTruth> landed = player.robot();
        const Lying on = landed ? lyingOn(*landed) : Lying::Up;
        run.result().add("on the asked side", on == lying ? 1 : 0);
        if (on != lying)
            run.result().note(std::string("landed ") + lyingName(on));
        const std::optional<double> upAfter = player.waitStandingAgain(kGetUpLimit);
        if (!upAfter) {
            run.result().fail("not standing again within 10 s of landing");
            return;
        }
        run.result().add("get-up time", *upAfter + 0.5);
    };
    return spec;
}

[[maybe_unused]] const bool kRegistered = [] {
    TrialRegistry::GetSingleton().add(makeSpec("left", Lying::Left));
    TrialRegistry::GetSingleton().add(makeSpec("right", Lying::Right));
    return true;
}();

}  // namespace
}  // namespace field
