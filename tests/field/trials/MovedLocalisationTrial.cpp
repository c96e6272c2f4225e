// localise-moved: two players a side stand at their formation places in a PlayOn game until the
// trainer moves them to the other end of the field, one after another; their world models must
// find them there. No estimate of the camera or the torso is ever off the field (from the first
// perception to the last), each camera estimate is within 0.10 m of the truth again within 1 s of
// the first vision after the move, and stays so.
//
// A robot the trainer moves while it stands still hovers where it was put (its bodies sleep, and
// only a joint's speed or a touch wakes them; the agent holds every joint still, a playing one
// would not). So the ball is rolled into each robot right after its move, from the side of the
// nearer goal line so that a ball that misses runs back into the field rather than out of it, and
// put back on the centre spot once the robot has dropped onto its feet (about half a second after
// the move), before the next robot is moved.
#include <cmath>
#include <sstream>

#include "field/lib/ClockAlignment.h"
#include "field/lib/EstimateErrorLog.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/FormationChecks.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

/** After a beam the robots drop onto their feet and come to rest. */
constexpr double kSettleSeconds = 3.0;
/** The game goes on this long before the move, and this long after the last robot woke. */
constexpr double kBeforeMoveSeconds = 5.0;
constexpr double kAfterMoveSeconds = 3.0;
/** The torso's height the trainer puts a robot at, m: the server's own for a beam. */
constexpr double kPlacedHeight = 0.4;
/** A robot at rest on its feet carries its torso lower than this, m; one hovering higher. */
constexpr double kRestingTorsoHeight = 0.39;
/** How far from a moved robot the ball starts, m, and how fast it rolls at it, m/s. */
constexpr double kWakeBallDistance = 0.35;
constexpr double kWakeBallSpeed = 0.6;
/** The bar: back within this of the truth, m, within this long of the first vision after the move, s. */
constexpr double kBackWithin = 0.10;
constexpr double kBackInSeconds = 1.0;

/** Where a robot of a side goes: the other end of the field (field frame), facing as given. */
struct Target {
    Side side;
    int unum;
    Vec3 torso;
    double heading;
};

// Each side's keeper near the opponents' goal, turned to see three flags of that goal line 2 to
// 8 m away; the other player near it too, turned to see the four flags of its own goal line 15 to
// 17 m away.
const Target kTargets[] = {
    {Side::Left, 1, {7.0, -2.0, kPlacedHeight}, 30.0},
    {Side::Left, 2, {6.5, 1.5, kPlacedHeight}, 180.0},
    {Side::Right, 1, {-7.0, 2.0, kPlacedHeight}, -150.0},
    {Side::Right, 2, {-6.5, -1.5, kPlacedHeight}, 0.0},
};

const Target* targetOf(Side side, int unum) {
    for (const Target& t : kTargets)
        if (t.side == side && t.unum == unum)
            return &t;
    return nullptr;
}

/** Inside the field's lines (18 x 12 m); the targets lie at least 2 m inside them. */
bool onField(const Vec3& p) {
    return std::fabs(p.x()) <= 9.0 && std::fabs(p.y()) <= 6.0;
}

/**
 * Rolls the ball into the robot at target until the monitor shows it resting on its feet (true),
 * at most twice; then puts the ball back on the centre spot.
 */
bool wake(TrialRun& run, const Target& target) {
    MonitorClient& monitor = run.monitor();
    // From the nearer goal line's side, towards the centre.
    const double away = target.torso.x() > 0 ? 1.0 : -1.0;
    bool woken = false;
    for (int attempt = 0; attempt < 2 && !woken; ++attempt) {
        monitor.placeBall(Vec3(target.torso.x() + away * kWakeBallDistance, target.torso.y(), 0.042),
                          Vec3(-away * kWakeBallSpeed, 0.0, 0.0));
        woken = monitor
                    .waitFor(
                        [&target](const GroundTruth& t) {
                            const RobotTruth* robot = t.robot(target.side, target.unum);
                            return robot && robot->torso.z() < kRestingTorsoHeight;
                        },
                        std::chrono::milliseconds(2000))
                    .has_value();
    }
    monitor.placeBall(Vec3(0.0, 0.0, 0.042), Vec3());
    return woken;
}

/** Compares one agent's estimates with the truth: off the field ever, and back after the move. */
void compare(TrialRun& run, const PlayerSpec& player, Side side, const std::vector<EstimateSample>& estimates,
             const std::vector<GroundTruth>& recording) {
    const std::string name = AgentSquad::name(player);
    const std::string qualifier = sideWord(side);
    RunResult& result = run.result();
    const Target* target = targetOf(side, player.unum);
    if (!target) {
        result.fail(name + " plays on no side of the trial");
        return;
    }

    int offField = 0;
    for (const EstimateSample& sample : estimates)
        if (!onField(sample.camera) || !onField(sample.torso))
            ++offField;
    result.add("estimates off the field", qualifier, offField);

    const ClockAlignment alignment = ClockAlignment::between(recording, estimates);
    if (alignment.anchors() == 0) {
        result.fail(name + ": nothing ties its log to the monitor's recording");
        return;
    }
    EstimateErrorLog errorLog(run.workspace().path(name + ".errors"));
    std::optional<double> firstVision;  // the first vision after the move, simTime
    std::optional<double> back;         // the first estimate within kBackWithin after it
    double last = 0;
    bool reportedLying = false;
    for (const EstimateSample& sample : estimates) {
        // The first vision after the move by the nearest message; errors only at a message's
        // moment (the robot may still sway from its landing in the cycle between).
        const std::optional<std::size_t> nearest = alignment.truthIndex(sample.simTime);
        const RobotTruth* nearestRobot = nearest ? recording[*nearest].robot(side, player.unum) : nullptr;
        if (!firstVision && sample.vision && nearestRobot &&
            planarDistance(nearestRobot->torso, target->torso) < 0.5)
            firstVision = sample.simTime;
        const std::optional<std::size_t> index = alignment.truthIndexAtMessage(sample.simTime);
        if (!index)
            continue;
        const GroundTruth& truth = recording[*index];
        const RobotTruth* robot = truth.robot(side, player.unum);
        if (!robot || !robot->hasHead)
            continue;
        errorLog.write(sample, truth, *robot);
        if (!firstVision)
            continue;
        last = sample.simTime;
        if (!robot->isUp()) {
            if (!reportedLying)
                result.fail(name + " lies on the field at game time " + std::to_string(truth.gameTime));
            reportedLying = true;
            continue;
        }
        const double error = planarDistance(sample.camera, robot->head);
        if (!back && error <= kBackWithin)
            back = sample.simTime;
        if (sample.simTime >= *firstVision + kBackInSeconds)
            result.add("camera x,y error from 1 s after the move", qualifier, error);
    }
    if (!firstVision) {
        result.fail(name + " saw no flags at its new place");
        return;
    }
    if (!back) {
        std::ostringstream line;
        line << name << " is never within " << kBackWithin << " m after the move";
        result.fail(line.str());
    }
    result.add("time back within 0.10 m after the move", qualifier, (back ? *back : last) - *firstVision);
}

void body(TrialRun& run) {
    // The players only stand: the standing agent is the player's world model and head control with
    // the balance watch, without the play that would walk off in PlayOn.
    std::vector<PlayerSpec> players;
    for (const auto& [team, unum] : {std::pair{kLeftTeam, 1}, {kRightTeam, 1}, {kLeftTeam, 2}, {kRightTeam, 2}})
        players.push_back(PlayerSpec(team, unum, QOR_FALL_TRIAL_BINARY, {}));
    if (!run.join(players))
        return;
    run.sleep(kSettleSeconds);
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                         std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    run.sleep(kBeforeMoveSeconds);

    run.log("the trainer moves every player to the other end of the field");
    for (const Target& t : kTargets) {
        monitor.placeRobot(t.side, t.unum, t.torso, t.heading);
        const auto moved = [&t](const GroundTruth& truth) {
            const RobotTruth* robot = truth.robot(t.side, t.unum);
            return robot && planarDistance(robot->torso, t.torso) < 0.1;
        };
        const std::string who = std::string("the ") + sideWord(t.side) + " player " + std::to_string(t.unum);
        if (!monitor.waitFor(moved, std::chrono::seconds(2))) {
            run.result().fail("the trainer's move of " + who + " does not show in the monitor's scene");
            return;
        }
        if (!wake(run, t))
            run.result().fail(who + " still hovers after the ball was rolled into it twice");
    }
    run.sleep(kAfterMoveSeconds);

    run.checkAgentsRunning();
    const GroundTruth end = monitor.latest();
    if (end.playModeName != "PlayOn")
        run.result().fail("the game left PlayOn for " + end.playModeName);
    const std::vector<GroundTruth> recording = monitor.recording();
    writeRecording(run.workspace().path("truth.txt"), recording);
    run.squad().endAll();
    const std::vector<std::vector<EstimateSample>> estimates = run.replayEstimates();
    for (std::size_t i = 0; i < players.size(); ++i)
        compare(run, players[i], sideOfTeam(end, players[i].team), estimates[i], recording);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "localise-moved";
    spec.summary =
        "the trainer moves every player to the other end of the field in a PlayOn game: never an "
        "estimate off the field, back within 0.10 m within 1 s of the first vision after the move";
    spec.runs = 3;
    spec.figures = {
        FigureDef{"estimates off the field", "cycles", Better::Lower, 0, {Bar{Bar::Of::Worst, 0.0, true}}},
        FigureDef{"time back within 0.10 m after the move",
                  "s",
                  Better::Lower,
                  2,
                  {Bar{Bar::Of::Worst, kBackInSeconds, true}}},
        FigureDef{"camera x,y error from 1 s after the move",
                  "m",
                  Better::Lower,
                  3,
                  {Bar{Bar::Of::Worst, kBackWithin, true}}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
