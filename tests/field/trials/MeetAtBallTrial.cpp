// meet-at-ball: the two central attackers of a game of two a side meeting at the ball, without the
// rest of the game. One real player of each team (uniform number 2, no keepers); in PlayOn the
// trainer puts the ball at a place of a table and the two robots 1.2 to 1.5 m from it on opposite
// sides, each facing it, and lets them play for kSceneTime game seconds; then the next place. In
// games the attackers falling within 0.8 m of each other were about half of all falls.
// Figures, on the monitor's ground truth: falls per player per minute, of those the falls with the
// other robot's torso within 0.8 m, and how far the ball got from where it was put (the mean over
// the scenes: the players still play it). A fall is a robot that stood (torso within 30 degrees of
// vertical, 0.3 m up) tilting beyond 60 degrees; the first 2 s after each placing are not watched.
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/GameWatch.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kUnum = 2;
/** Game seconds of play after each placing. */
constexpr double kSceneTime = 20.0;
/** The torso's height a placed robot starts from (it drops onto its feet). */
constexpr double kTorsoZ = 0.4;
/**
 * Falls in the first seconds (game time) after the placing are left out: a robot put down in mid
 * stride often topples (about one placing in three, both robots alike, in the first runs).
 */
constexpr double kSettleTime = 2.0;
/** A fall with the other robot's torso this near (m) is a fall from meeting it. */
constexpr double kContact = 0.8;

struct Scene {
    Vec3 ball;
    Vec3 left;   // the left team's player, facing the ball
    Vec3 right;  // the right team's player, facing the ball
};

/** Head-on, across, and with one robot coming from the side; over the field. */
const Scene kScenes[] = {
    {Vec3(0, 0, 0.042), Vec3(-1.5, 0.2, 0), Vec3(1.5, -0.2, 0)},
    {Vec3(-3, 2, 0.042), Vec3(-4.3, 1.4, 0), Vec3(-1.7, 2.6, 0)},
    {Vec3(3, -2, 0.042), Vec3(1.8, -2.7, 0), Vec3(4.2, -1.3, 0)},
    {Vec3(-1, -1, 0.042), Vec3(-2.2, -0.3, 0), Vec3(-0.2, -2.1, 0)},
};

double headingTo(const Vec3& from, const Vec3& to) {
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
}

struct Tally {
    int falls = 0;
    int contactFalls = 0;
    double robotSeconds = 0;
    double ballMoved = 0;
};

/** Fall tracking of one robot: whether it stood since its last fall, and whether it is down. */
struct Track {
    bool stood = false;
    bool down = false;
};

/** Plays one scene; false when the run failed. */
bool playScene(TrialRun& run, const Scene& scene, Tally& tally) {
    MonitorClient& monitor = run.monitor();
    monitor.setPlayMode("PlayOn");
    monitor.placeBall(scene.ball, Vec3());
    monitor.placeRobot(Side::Left, kUnum, Vec3(scene.left.x(), scene.left.y(), kTorsoZ), headingTo(scene.left, scene.ball));
    monitor.placeRobot(Side::Right, kUnum, Vec3(scene.right.x(), scene.right.y(), kTorsoZ),
                       headingTo(scene.right, scene.ball));
    const std::optional<GroundTruth> placed = monitor.waitFor(
        [&](const GroundTruth& t) {
            const RobotTruth* l = t.robot(Side::Left, kUnum);
            const RobotTruth* r = t.robot(Side::Right, kUnum);
            return t.hasBall && planarDistance(t.ball, scene.ball) < 0.05 && l && r &&
                   planarDistance(l->torso, scene.left) < 0.1 && planarDistance(r->torso, scene.right) < 0.1;
        },
        std::chrono::seconds(3));
    if (!placed) {
        run.result().fail("the robots and the ball could not be put in place");
        return false;
    }
    const double start = placed->gameTime;
    Track tracks[2];
    Vec3 lastBall = scene.ball;
    for (;;) {
        const std::optional<GroundTruth> truth = monitor.waitMessages(1, std::chrono::seconds(2));
        if (!truth) {
            run.result().fail("the monitor stream stopped");
            return false;
        }
        if (truth->hasBall)
            lastBall = truth->ball;
        const RobotTruth* robots[2] = {truth->robot(Side::Left, kUnum), truth->robot(Side::Right, kUnum)};
        const bool settling = truth->gameTime - start < kSettleTime;
        for (int i = 0; i < 2 && !settling; ++i) {
            const RobotTruth* me = robots[i];
            if (!me)
                continue;
            tally.robotSeconds += GameWatch::kSecondsPerMessage;
            const bool down = tiltDegrees(*me) > GameWatch::kDownTilt;
            if (down && !tracks[i].down && tracks[i].stood) {
                ++tally.falls;
                const RobotTruth* other = robots[1 - i];
                const double apart = other ? planarDistance(me->torso, other->torso) : 1e9;
                if (apart < kContact)
                    ++tally.contactFalls;
                std::ostringstream line;
                line << (i == 0 ? "Left" : "Right") << " fell at " << truth->gameTime << " s, the other " << apart
                     << " m off, the ball " << planarDistance(me->torso, lastBall) << " m off";
                run.result().note(line.str());
                tracks[i].stood = false;
            }
            if (isStanding(*me))
                tracks[i].stood = true;
            tracks[i].down = down;
        }
        // A ball out of play ends the scene: the players would play the set piece.
        if (truth->gameTime - start > kSceneTime || truth->playModeName != "PlayOn")
            break;
    }
    tally.ballMoved += planarDistance(lastBall, scene.ball);
    return true;
}

void body(TrialRun& run) {
    if (!run.join({{kLeftTeam, kUnum}, {kRightTeam, kUnum}}, std::chrono::seconds(30)))
        return;
    run.sleep(3.0);  // the start-up keyframes settle into the stance
    run.monitor().startRecording();
    Tally tally;
    // Each run starts at another scene, so that a few runs share out the places.
    const int count = static_cast<int>(std::size(kScenes));
    for (int k = 0; k < count; ++k) {
        if (!playScene(run, kScenes[(k + run.index()) % count], tally))
            break;
    }
    writeRecording(run.workspace().path("truth.txt"), run.monitor().recording());
    if (!run.checkAgentsRunning() || tally.robotSeconds <= 0)
        return;
    const double minutes = tally.robotSeconds / 60.0;
    run.result().add("falls per player per minute", tally.falls / minutes);
    run.result().add("falls near the other per player per minute", tally.contactFalls / minutes);
    run.result().add("ball moved from its place", tally.ballMoved / count);
    run.result().note("falls " + std::to_string(tally.falls) + ", near the other " + std::to_string(tally.contactFalls));
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "meet-at-ball";
    spec.summary = "the two attackers put on either side of the ball, four places of 20 s: falls per player per "
                   "minute (worst <= 2), falls within 0.8 m of the other, how far the ball gets";
    spec.runs = 6;
    spec.needsOwnServer = true;
    spec.requiredPassRatio = 0.8;
    spec.figures = {
        FigureDef{"falls per player per minute", "", Better::Lower, 2, {Bar{Bar::Of::Worst, 2.0, true}}},
        FigureDef{"falls near the other per player per minute", "", Better::Lower, 2, {}},
        FigureDef{"ball moved from its place", "m", Better::Higher, 2, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
