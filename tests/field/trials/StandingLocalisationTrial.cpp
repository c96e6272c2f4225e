// localise-standing: two players a side stand at their formation places while the world model's
// estimates (camera, torso, body direction, ball) are compared with the monitor's ground truth, on
// both sides, over 30 s of BeforeKickOff and 30 s of PlayOn (the play modes a trial can hold: a
// kick-off turns into a dropped ball after 15 s). In PlayOn the ball is placed in front of one player
// after another, so every side sees it at 1 to 4 m.
//
// The camera the agent localises is the vision sensor, which sits at the centre of the head's body
// (no offset of its own in the robot's scene), and the monitor sends that body's transform: the
// two are the same point. On standing robots the estimates' mean error is under 2 mm in x, y and
// height, so what the figures show is the scatter of the estimates, not a misplaced point or
// clock. The players stand where the formation beams them, the keeper 0.5 m from its goal line
// seeing only the far goal's flags 17 to 19 m away: the hardest place of the formation. Head
// control turns their heads (to the ball, often looking down at it and seeing no flag) at up to
// 350 degrees a second, so the estimates are compared only at the moments of the monitor's
// messages (every second cycle), not with the message a cycle away.
#include <cmath>
#include <sstream>

#include "field/lib/ClockAlignment.h"
#include "field/lib/EstimateErrorLog.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/FormationChecks.h"
#include "field/lib/TrialRun.h"
#include "lib/math/Angle.h"

namespace field {
namespace {

constexpr double kSegmentSeconds = 30.0;
/** After a beam, a play-mode change or a ball placement the estimates are given this long to settle. */
constexpr double kSettleSeconds = 1.0;
/** The camera sees 60 degrees to either side. */
constexpr double kHalfViewAngle = 60.0;
/** Share of a window's cycles that must find their ground truth. */
constexpr double kMinComparedShare = 0.8;

/** Ball spots in front of each player in turn (field frame), for PlayOn. */
const Vec3 kBallSpots[] = {{-4.5, 0.5, 0.042}, {-6.5, -1.2, 0.042}, {4.5, -0.5, 0.042}, {6.5, 1.2, 0.042}};

/** A stretch of the monitor recording in which the estimates count. */
struct Window {
    std::string playMode;
    std::uint64_t first;
    std::uint64_t last;
};

const Window* windowOf(const std::vector<Window>& windows, std::uint64_t sequence) {
    for (const Window& w : windows)
        if (sequence >= w.first && sequence <= w.last)
            return &w;
    return nullptr;
}

/** The ball is within the camera's horizontal view and 1 to 4 m away (on the ground plane). */
bool ballInSight(const RobotTruth& robot, const Vec3& ball) {
    const double distance = planarDistance(robot.head, ball);
    if (distance < 1.0 || distance > 4.0)
        return false;
    const double direction = math::atan2Deg(ball.y() - robot.head.y(), ball.x() - robot.head.x());
    return headingDifference(direction, robot.headHeading) <= kHalfViewAngle;
}

/** Compares one agent's estimates with the ground truth over the windows. */
void compare(TrialRun& run, const PlayerSpec& player, Side side, const std::vector<EstimateSample>& estimates,
             const std::vector<GroundTruth>& recording, const std::vector<Window>& windows) {
    const std::string name = AgentSquad::name(player);
    const ClockAlignment alignment = ClockAlignment::between(recording, estimates);
    if (alignment.anchors() == 0) {
        run.result().fail(name + ": nothing ties its log to the monitor's recording");
        return;
    }
    std::vector<std::size_t> compared(windows.size(), 0);
    bool reportedLying = false;
    EstimateErrorLog errorLog(run.workspace().path(name + ".errors"));
    for (const EstimateSample& sample : estimates) {
        // The moments the monitor shows: the head turns up to 7 degrees in the cycle between.
        const std::optional<std::size_t> index = alignment.truthIndexAtMessage(sample.simTime);
        if (!index)
            continue;
        const GroundTruth& truth = recording[*index];
        const Window* window = windowOf(windows, truth.sequence);
        if (!window || sample.playMode != window->playMode)
            continue;
        if (sample.side != side) {
            run.result().fail(name + " believes it plays on the " + sideWord(sample.side) + " side");
            return;
        }
        const RobotTruth* robot = truth.robot(side, player.unum);
        if (!robot || !robot->hasHead)
            continue;
        if (!robot->isUp()) {
            if (!reportedLying)
                run.result().fail(name + " lies on the field at game time " + std::to_string(truth.gameTime));
            reportedLying = true;
            continue;
        }
        ++compared[static_cast<std::size_t>(window - windows.data())];
        errorLog.write(sample, truth, *robot);
        const std::string qualifier = std::string(sideWord(side)) + ", " + window->playMode;
        RunResult& result = run.result();
        result.add("camera x,y error", qualifier, planarDistance(sample.camera, robot->head));
        result.add("camera height error", qualifier, std::fabs(sample.camera.z() - robot->head.z()));
        result.add("camera heading error", qualifier,
                   headingDifference(sample.cameraHeading, robot->headHeading));
        result.add("torso x,y error", qualifier, planarDistance(sample.torso, robot->torso));
        result.add("torso heading error", qualifier, headingDifference(sample.torsoHeading, robot->heading));
        result.add("body direction error", qualifier,
                   headingDifference(sample.bodyDirection, robot->heading));
        if (truth.hasBall && ballInSight(*robot, truth.ball))
            result.add("ball x,y error at 1-4 m", qualifier, planarDistance(sample.ball, truth.ball));
    }
    for (std::size_t w = 0; w < windows.size(); ++w) {
        // One perception at the moment of every monitor message.
        const double cycles = static_cast<double>(windows[w].last - windows[w].first);
        if (static_cast<double>(compared[w]) < kMinComparedShare * cycles) {
            std::ostringstream line;
            line << name << ": only " << compared[w] << " of about " << cycles << " cycles of "
                 << windows[w].playMode << " compared with the ground truth";
            run.result().fail(line.str());
        }
    }
}

/** The recording's stretch from now for the given time. */
Window hold(TrialRun& run, const std::string& playMode, double seconds) {
    Window window{playMode, run.monitor().latest().sequence, 0};
    run.sleep(seconds);
    window.last = run.monitor().latest().sequence;
    return window;
}

void body(TrialRun& run) {
    // The players only stand, in PlayOn too: the standing agent of the fall trials is the player's
    // world model and head control with the balance watch, without the play that would walk off.
    std::vector<PlayerSpec> players;
    for (const auto& [team, unum] : {std::pair{kLeftTeam, 1}, {kRightTeam, 1}, {kLeftTeam, 2}, {kRightTeam, 2}})
        players.push_back(PlayerSpec(team, unum, QOR_FALL_TRIAL_BINARY, {}));
    if (!run.join(players))
        return;
    run.sleep(2.0 + kSettleSeconds);
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    std::vector<Window> windows;
    windows.push_back(hold(run, "BeforeKickOff", kSegmentSeconds));

    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                         std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    const double perSpot = kSegmentSeconds / static_cast<double>(std::size(kBallSpots));
    for (const Vec3& spot : kBallSpots) {
        monitor.placeBall(spot, Vec3());
        run.sleep(kSettleSeconds);
        windows.push_back(hold(run, "PlayOn", perSpot));
    }
    run.checkAgentsRunning();
    const GroundTruth end = monitor.latest();
    const std::vector<GroundTruth> recording = monitor.recording();
    writeRecording(run.workspace().path("truth.txt"), recording);
    // The logs are complete once the agents have ended.
    run.squad().endAll();
    const std::vector<std::vector<EstimateSample>> estimates = run.replayEstimates();
    for (std::size_t i = 0; i < players.size(); ++i)
        compare(run, players[i], sideOfTeam(end, players[i].team), estimates[i], recording, windows);
}

std::vector<FigureDef> figures() {
    const auto median = [](double limit) { return Bar{Bar::Of::Median, limit, true}; };
    const auto worst = [](double limit) { return Bar{Bar::Of::Worst, limit, true}; };
    return {
        FigureDef{"camera x,y error", "m", Better::Lower, 3, {median(0.03), worst(0.10)}},
        FigureDef{"camera heading error", "deg", Better::Lower, 2, {median(0.5), worst(2.0)}},
        FigureDef{"camera height error", "m", Better::Lower, 3, {median(0.03), worst(0.06)}},
        FigureDef{"torso x,y error", "m", Better::Lower, 3, {}},
        FigureDef{"torso heading error", "deg", Better::Lower, 2, {worst(3.0)}},
        FigureDef{"body direction error", "deg", Better::Lower, 2, {worst(3.0)}},
        FigureDef{"ball x,y error at 1-4 m", "m", Better::Lower, 3, {median(0.05)}},
    };
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "localise-standing";
    spec.summary =
        "world-model estimates against ground truth while standing, both sides, 30 s each of "
        "BeforeKickOff and PlayOn";
    spec.inCi = true;
    // A worst of several runs; CI's five minutes hold one.
    spec.runs = 3;
    spec.ciRuns = 1;
    spec.figures = figures();
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
