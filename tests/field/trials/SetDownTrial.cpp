// set-down: the referee's move of a robot, as it moves one after a foul in a game, made by the
// trainer. One real player (the left team's number 2, no keeper) walks to the ball in PlayOn (from
// the side line where it was last put towards a ball near the centre); while it walks the trainer
// lifts it to a height of kLiftHeight where it is, holds it there for
// kLiftSeconds (puts it there again every cycle, as the referee holds it), and puts it down on its
// feet at (-3, +-6.5), half a metre outside the side line, where the referee lays the left team's
// robots. In games robots put down there were still walking, toppled outward and their torsos went
// beyond the field's border (7 m from the centre line across).
// Measured on the monitor's ground truth: falls (the torso beyond 60 degrees from vertical) in
// kWatchSeconds after the set-down, of 8 a run, and how far across the field the torso went.
// The referee holds a lifted robot still (its gyro reads 0); the trainer cannot: put there every
// cycle, the robot's legs swing on and its gyro reads up to 100 degrees a second. The player stands
// only while it is held still, so the trial shows the hazard (about half the set-downs fall) but
// not the hold, which game replays show beginning 0.4 s before each of the referee's set-downs. The
// bars are therefore measured, not enforced.
#include <cmath>
#include <sstream>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/GameWatch.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kUnum = 2;
constexpr int kSetDowns = 8;
/** The torso's height the robot is lifted to and held at, m, and how long, s. */
constexpr double kLiftHeight = 1.2;
constexpr double kLiftSeconds = 0.5;
/** Where it is put down: the torso at the height of a robot standing in its stance. */
constexpr double kSetDownX = -3.0;
constexpr double kSetDownY = 6.5;
constexpr double kSetDownZ = 0.36;
/** How long the robot walks before the lift, and how long it is watched after the set-down, s. */
constexpr double kWalkSeconds = 3.0;
constexpr double kWatchSeconds = 5.0;
/** The field's border across: the side line at 6 m and one metre beyond it. */
constexpr double kBorderY = 6.0 + GameWatch::kBorder;
/** How long the robot is given to stand before a set-down, s. */
constexpr double kStandWait = 20.0;
/** Falls allowed in a run's set-downs. */
constexpr int kFallsAllowed = 1;

struct Tally {
    int falls = 0;
    double farthestY = 0;
};

/** Waits until the robot has stood for a second (true), at most kStandWait. */
bool waitStanding(MonitorClient& monitor) {
    // The message from which it has stood; the predicate may see one message more than once.
    std::optional<std::uint64_t> since;
    const auto stood = [&since](const GroundTruth& t) {
        const RobotTruth* r = t.robot(Side::Left, kUnum);
        if (!r || !isStanding(*r)) {
            since.reset();
            return false;
        }
        if (!since)
            since = t.sequence;
        return static_cast<double>(t.sequence - *since) * GameWatch::kSecondsPerMessage >= 1.0;
    };
    return monitor.waitFor(stood, std::chrono::milliseconds(static_cast<int>(kStandWait * 1000))).has_value();
}

/** One walk, lift and set-down; false when the run failed. */
bool setDown(TrialRun& run, int k, Tally& tally) {
    MonitorClient& monitor = run.monitor();
    // A robot still getting up from the last set-down is left to stand first.
    if (!waitStanding(monitor)) {
        run.result().fail("set-down " + std::to_string(k + 1) + ": the robot did not stand again before it");
        return false;
    }
    const double side = k % 2 == 0 ? 1.0 : -1.0;
    // It walks to a ball that lies still from where it stands: the first time from its place at the
    // kick-off, later from the side line where it was put. (A robot the trainer puts down in mid
    // stride topples often enough to spoil the count.)
    monitor.placeBall(k == 0 ? Vec3(-6.0, 0.0, 0.042) : Vec3(-1.0, 0.0, 0.042), Vec3());
    run.sleep(kWalkSeconds);
    std::optional<RobotTruth> walking;
    if (const RobotTruth* r = monitor.latest().robot(Side::Left, kUnum))
        walking = *r;
    if (!walking || !isStanding(*walking)) {
        run.result().note("set-down " + std::to_string(k + 1) +
                          ": the robot was not on its feet before the lift");
        return true;
    }
    const int liftCycles = static_cast<int>(kLiftSeconds / 0.02);
    for (int c = 0; c < liftCycles; ++c) {
        monitor.placeRobot(Side::Left, kUnum, Vec3(walking->torso.x(), walking->torso.y(), kLiftHeight),
                           walking->heading);
        run.sleep(0.02);
    }
    const Vec3 place(kSetDownX, kSetDownY * side, kSetDownZ);
    monitor.placeRobot(Side::Left, kUnum, place);
    const std::optional<GroundTruth> placed = monitor.waitFor(
        [&](const GroundTruth& t) {
            const RobotTruth* r = t.robot(Side::Left, kUnum);
            return r && planarDistance(r->torso, place) < 0.1;
        },
        std::chrono::seconds(2));
    if (!placed) {
        run.result().fail("the set-down does not show in the monitor's scene");
        return false;
    }
    bool fell = false;
    for (;;) {
        const std::optional<GroundTruth> truth = monitor.waitMessages(1, std::chrono::seconds(2));
        if (!truth) {
            run.result().fail("the monitor stream stopped");
            return false;
        }
        if (const RobotTruth* r = truth->robot(Side::Left, kUnum)) {
            tally.farthestY = std::max(tally.farthestY, std::fabs(r->torso.y()));
            if (!fell && tiltDegrees(*r) > GameWatch::kDownTilt) {
                fell = true;
                ++tally.falls;
                std::ostringstream line;
                line << "set-down " << (k + 1) << ": fell " << (truth->gameTime - placed->gameTime)
                     << " s after it at (" << r->torso.x() << ", " << r->torso.y() << ")";
                run.result().note(line.str());
            }
        }
        if (truth->gameTime - placed->gameTime > kWatchSeconds)
            break;
    }
    return true;
}

void body(TrialRun& run) {
    if (!run.join({{kLeftTeam, kUnum}}, std::chrono::seconds(30)))
        return;
    run.sleep(3.0);  // the start-up keyframes settle into the stance
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    monitor.setPlayMode("PlayOn");
    Tally tally;
    for (int k = 0; k < kSetDowns; ++k)
        if (!setDown(run, k, tally))
            break;
    writeRecording(run.workspace().path("truth.txt"), monitor.recording());
    if (!run.checkAgentsRunning())
        return;
    run.result().add("falls after a set-down", tally.falls);
    run.result().add("farthest across the field", tally.farthestY);
    run.result().note(std::to_string(tally.falls) + " of " + std::to_string(kSetDowns) + " set-downs fell");
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "set-down";
    spec.summary =
        "a walking player lifted and put down outside the side line, as the referee does it but not held "
        "still: falls in 8 set-downs and the farthest torso across (measured)";
    spec.runs = 3;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{
            "falls after a set-down", "", Better::Lower, 0, {Bar{Bar::Of::Worst, kFallsAllowed, false}}},
        FigureDef{"farthest across the field", "m", Better::Lower, 2, {Bar{Bar::Of::Worst, kBorderY, false}}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
