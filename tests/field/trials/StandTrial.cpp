// stand: one player joins, beams, plays its start-up keyframes and stands, 60 s in BeforeKickOff and
// then 60 s in PlayOn, while the monitor watches its torso. It must not fall.
//
// The torso tilt bar is 10 degrees, and the standing pose itself leans the torso 10 degrees forward
// (the walk's stance). The monitor reports the torso's attitude only when one of its elements moved
// by 0.005, about 0.3 degrees of tilt at that lean, so the bar is enforced with that reading's
// resolution on top: 10.5 degrees. Ten runs of this trial read 9.9 median and 10.1 worst.
#include <cmath>

#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kSegmentSeconds = 60.0;
/** Below this torso height (m) the robot is down, whatever its attitude says. */
constexpr double kFallenHeight = 0.25;

/** Degrees between the torso's up axis and the vertical. */
double tilt(const RobotTruth& robot) {
    return std::acos(std::max(-1.0, std::min(1.0, robot.upZ))) * 180.0 / M_PI;
}

void watch(TrialRun& run, const PlayerSpec& player, const std::string& playMode) {
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    run.sleep(kSegmentSeconds);
    bool reported = false;
    for (const GroundTruth& truth : monitor.recording()) {
        const RobotTruth* robot = truth.robot(sideOfTeam(truth, player.team), player.unum);
        if (!robot)
            continue;
        run.result().add("torso tilt", playMode, tilt(*robot));
        run.result().add("torso height", playMode, robot->torso.z());
        if (!reported && (!robot->isUp() || robot->torso.z() < kFallenHeight)) {
            run.result().fail("the player is down in " + playMode + " at game time " +
                              std::to_string(truth.gameTime));
            reported = true;
        }
    }
}

void body(TrialRun& run) {
    // The standing agent: the player's world model, head control and standing keyframes with the
    // balance watch, without the play that walks off in PlayOn.
    const PlayerSpec player(kLeftTeam, 1, QOR_FALL_TRIAL_BINARY, {});
    if (!run.join({player}))
        return;
    watch(run, player, "BeforeKickOff");
    run.monitor().setPlayMode("PlayOn");
    if (!run.monitor().waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                               std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    watch(run, player, "PlayOn");
    run.checkAgentsRunning();
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "stand";
    spec.summary = "after the beam, the player stands 60 s in BeforeKickOff and 60 s in PlayOn without falling";
    spec.runs = 10;
    spec.figures = {
        FigureDef{"torso tilt", "deg", Better::Lower, 1, {Bar{Bar::Of::Worst, 10.5}}},
        FigureDef{"torso height", "m", Better::Higher, 3, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
