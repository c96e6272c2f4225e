// The player's ball skills on the real server, each run by the skill trial agent in PlayOn:
// - walk-to-ball: the ball at a random point of the own half, one player: its torso within 0.2 m of
//   the ball (across the field) within 30 s, in 9 of 10 runs;
// - score-empty-goal: the ball at (6, 0.5), the attacker at (4, 0), no opponents: a goal within
//   40 s in 8 of 10 runs, never an own goal;
// - dribble-past: the ball at (0, 0), the attacker behind it, an opponent standing still at
//   (3, 0.3): the ball past x = 6 within 60 s in 6 of 10 runs.
// - score-goal-line: the ball near the opponents' goal line beside a post or by the corner of the
//   goal box (a place per run from a table), the attacker 1 m behind it, a keeper standing still
//   in the goal: a goal within 40 s in 3 of 4 runs, never an own goal. A game stood still once
//   with the attacker 0.2 m from such a ball for the rest of the half.
// The robot and the ball are put in place by the trainer once the game is on; the agent waits for
// that before it starts its skill.
#include <cmath>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kSkillUnum = 9;
constexpr int kOpponentUnum = 1;
/** Game seconds the agent stands in PlayOn before its skill starts: the trainer places meanwhile. */
constexpr double kPlaceTime = 2.0;
/** The torso's height a placed robot starts from (it drops onto its feet). */
constexpr double kTorsoZ = 0.4;

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

/** One scene: the skill, where the skilled robot stands and faces, the ball, an opponent if any. */
struct Scene {
    std::string skill;
    Vec3 robot;
    double heading = 0;
    Vec3 ball;
    std::optional<Vec3> opponent;
};

/**
 * Joins the skill agent (and the opponent), goes to PlayOn, places everything and waits until the
 * skill starts. The ground truth at that moment; none (the run failed) when a step did not work.
 */
std::optional<GroundTruth> setUp(TrialRun& run, const Scene& scene) {
    std::vector<PlayerSpec> players;
    players.push_back(PlayerSpec{kLeftTeam, kSkillUnum, QOR_SKILL_TRIAL_BINARY,
                                 {"--skill", scene.skill, "--wait", number(kPlaceTime), "--beam", "-1", "0", "0"}});
    if (scene.opponent)
        players.push_back(PlayerSpec{kRightTeam, kOpponentUnum, QOR_SKILL_TRIAL_BINARY,
                                     {"--skill", "stand", "--beam", "-5", "0", "0"}});
    if (!run.join(players))
        return std::nullopt;
    run.sleep(3.0);  // the start-up keyframes settle into the stance
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; }, std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return std::nullopt;
    }
    monitor.placeRobot(Side::Left, kSkillUnum, Vec3(scene.robot.x(), scene.robot.y(), kTorsoZ), scene.heading);
    if (scene.opponent)
        monitor.placeRobot(Side::Right, kOpponentUnum, Vec3(scene.opponent->x(), scene.opponent->y(), kTorsoZ), 180.0);
    monitor.placeBall(scene.ball, Vec3());
    const std::optional<GroundTruth> placed = monitor.waitFor(
        [&](const GroundTruth& t) {
            const RobotTruth* me = t.robot(Side::Left, kSkillUnum);
            return t.hasBall && planarDistance(t.ball, scene.ball) < 0.05 && me &&
                   planarDistance(me->torso, scene.robot) < 0.1;
        },
        std::chrono::seconds(3));
    if (!placed) {
        run.result().fail("the robot and the ball could not be put in place");
        return std::nullopt;
    }
    // The skill starts kPlaceTime after PlayOn; the robot has settled by then.
    run.sleep(kPlaceTime);
    return monitor.latest();
}

/**
 * Follows the game until done says so (its game time) or seconds of game time have passed since
 * start; counts the skilled robot's falls. The game time done answered at, if it did.
 */
std::optional<double> follow(TrialRun& run, double start, double seconds, int& falls,
                             const std::function<bool(const GroundTruth&)>& done) {
    MonitorClient& monitor = run.monitor();
    bool down = false;
    for (;;) {
        const std::optional<GroundTruth> truth = monitor.waitMessages(1, std::chrono::seconds(2));
        if (!truth) {
            run.result().fail("the monitor stream stopped");
            return std::nullopt;
        }
        const RobotTruth* me = truth->robot(Side::Left, kSkillUnum);
        if (me) {
            if (!me->isUp() && !down)
                ++falls;
            down = !me->isUp();
        }
        const bool finished = done(*truth);
        if (finished || truth->gameTime - start > seconds) {
            // The monitor's record of the run, for reading a failed one by hand.
            writeRecording(run.workspace().path("truth.txt"), monitor.recording());
            return finished ? std::optional<double>(truth->gameTime) : std::nullopt;
        }
    }
}

void walkToBall(TrialRun& run) {
    std::mt19937 random(static_cast<unsigned>(2100 + run.index()));
    std::uniform_real_distribution<double> x(-8, -1);
    std::uniform_real_distribution<double> y(-5, 5);
    Scene scene{"walk-to-ball", Vec3(-4.5, 0, 0), 0, Vec3(), std::nullopt};
    do {
        scene.ball = Vec3(x(random), y(random), 0.042);
    } while (planarDistance(scene.ball, scene.robot) < 1.0);
    const std::optional<GroundTruth> start = setUp(run, scene);
    if (!start)
        return;
    int falls = 0;
    double closest = 100;
    const std::optional<double> reached = follow(run, start->gameTime, 30, falls, [&](const GroundTruth& t) {
        const RobotTruth* me = t.robot(Side::Left, kSkillUnum);
        if (!me || !t.hasBall)
            return false;
        closest = std::min(closest, planarDistance(me->torso, t.ball));
        return planarDistance(me->torso, t.ball) < 0.2;
    });
    RunResult& result = run.result();
    result.add("falls", falls);
    result.add("closest to the ball", closest);
    result.add("ball distance at start", planarDistance(scene.ball, scene.robot));
    if (!reached) {
        result.fail("not within 0.2 m of the ball within 30 s (closest " + number(closest) + " m)");
        return;
    }
    result.add("time to the ball", *reached - start->gameTime);
}

/**
 * Plays the shooting skill from scene for up to 40 s: a goal for us passes (its time reported), an
 * own goal or no goal fails. from, when not empty, names where the ball started: noted with the
 * run and in its failure.
 */
void playForGoal(TrialRun& run, const Scene& scene, const std::string& from) {
    const std::optional<GroundTruth> start = setUp(run, scene);
    if (!start)
        return;
    int falls = 0;
    bool ownGoal = false;
    const int leftBefore = start->scoreLeft, rightBefore = start->scoreRight;
    const std::optional<double> scored = follow(run, start->gameTime, 40, falls, [&](const GroundTruth& t) {
        ownGoal = ownGoal || t.scoreRight > rightBefore || t.playModeName == "Goal_Right";
        return ownGoal || t.scoreLeft > leftBefore || t.playModeName == "Goal_Left";
    });
    RunResult& result = run.result();
    result.add("falls", falls);
    result.add("own goals", ownGoal ? 1 : 0);
    if (!from.empty())
        result.note("ball from " + from);
    if (ownGoal) {
        result.fail("an own goal");
        return;
    }
    if (!scored) {
        const GroundTruth end = run.monitor().latest();
        const std::string ballAt = number(end.ball.x()) + ", " + number(end.ball.y());
        result.fail(from.empty() ? "no goal within 40 s (ball at " + ballAt + ", play mode " + end.playModeName + ")"
                                 : "no goal within 40 s from " + from + ": ball at " + ballAt + ", play mode " +
                                       end.playModeName);
        return;
    }
    result.add("time to goal", *scored - start->gameTime);
}

void scoreEmptyGoal(TrialRun& run) {
    playForGoal(run, Scene{"shoot", Vec3(4, 0, 0), 0, Vec3(6, 0.5, 0.042), std::nullopt}, "");
}

/**
 * Balls by the goal line: beside a post outside the mouth, in front of the mouth on the line, and
 * wide by the goal box, with where the attacker starts (1 m behind, toward the field).
 */
struct GoalLineBall {
    Vec3 ball;
    Vec3 robot;
};
const GoalLineBall kGoalLineBalls[] = {
    {Vec3(8.0, 1.85, 0.042), Vec3(7.0, 1.85, 0)},
    {Vec3(8.6, -1.5, 0.042), Vec3(7.6, -1.5, 0)},
    {Vec3(8.9, 0.3, 0.042), Vec3(7.9, 0.3, 0)},
    {Vec3(8.7, 2.5, 0.042), Vec3(7.7, 2.5, 0)},
};
/** Where the still keeper stands, as the standing team's keeper does in game-vs-still. */
const Vec3 kStillKeeper(8.45, 0.0, 0);

void scoreGoalLine(TrialRun& run) {
    const GoalLineBall& place = kGoalLineBalls[run.index() % std::size(kGoalLineBalls)];
    playForGoal(run, Scene{"shoot", place.robot, 0, place.ball, kStillKeeper},
                "(" + number(place.ball.x()) + ", " + number(place.ball.y()) + ")");
}

void dribblePast(TrialRun& run) {
    const Scene scene{"dribble", Vec3(-0.5, 0, 0), 0, Vec3(0, 0, 0.042), Vec3(3, 0.3, 0)};
    const std::optional<GroundTruth> start = setUp(run, scene);
    if (!start)
        return;
    int falls = 0;
    double farthest = -10;
    const std::optional<double> past = follow(run, start->gameTime, 60, falls, [&](const GroundTruth& t) {
        if (t.hasBall)
            farthest = std::max(farthest, t.ball.x());
        return t.hasBall && t.ball.x() > 6;
    });
    RunResult& result = run.result();
    result.add("falls", falls);
    result.add("ball's farthest x", farthest);
    if (!past) {
        result.fail("the ball did not pass x = 6 within 60 s (farthest " + number(farthest) + ")");
        return;
    }
    result.add("time past x = 6", *past - start->gameTime);
}

TrialSpec walkToBallSpec() {
    TrialSpec spec;
    spec.name = "walk-to-ball";
    spec.summary = "ball at a random point of the own half: within 0.2 m of it within 30 s, 9 of 10 runs";
    spec.runs = 10;
    spec.requiredPassRatio = 0.9;
    spec.figures = {
        FigureDef{"time to the ball", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, 30}}},
        FigureDef{"closest to the ball", "m", Better::Lower, 3, {}},
        FigureDef{"ball distance at start", "m", Better::Lower, 2, {}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, false}}},
    };
    spec.body = walkToBall;
    return spec;
}

TrialSpec scoreEmptyGoalSpec() {
    TrialSpec spec;
    spec.name = "score-empty-goal";
    spec.summary = "ball at (6, 0.5), attacker at (4, 0), no opponents: a goal within 40 s, 8 of 10 runs";
    spec.runs = 10;
    spec.requiredPassRatio = 0.8;
    spec.figures = {
        FigureDef{"time to goal", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, 40}}},
        FigureDef{"own goals", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, false}}},
    };
    spec.body = scoreEmptyGoal;
    return spec;
}

TrialSpec scoreGoalLineSpec() {
    TrialSpec spec;
    spec.name = "score-goal-line";
    spec.summary = "ball by the goal line beside a post (a place per run), attacker behind it, a still keeper: "
                   "a goal within 40 s, 3 of 4 runs";
    spec.runs = static_cast<int>(std::size(kGoalLineBalls));
    spec.requiredPassRatio = 0.75;
    spec.figures = {
        FigureDef{"time to goal", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, 40}}},
        FigureDef{"own goals", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, false}}},
    };
    spec.body = scoreGoalLine;
    return spec;
}

TrialSpec dribblePastSpec() {
    TrialSpec spec;
    spec.name = "dribble-past";
    spec.summary = "ball at (0, 0), an opponent standing at (3, 0.3): the ball past x = 6 within 60 s, 6 of 10 runs";
    spec.runs = 10;
    spec.requiredPassRatio = 0.6;
    spec.figures = {
        FigureDef{"time past x = 6", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, 60}}},
        FigureDef{"ball's farthest x", "m", Better::Higher, 2, {}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, false}}},
    };
    spec.body = dribblePast;
    return spec;
}

[[maybe_unused]] const bool kWalkToBall = TrialRegistry::GetSingleton().add(walkToBallSpec());
[[maybe_unused]] const bool kScoreEmptyGoal = TrialRegistry::GetSingleton().add(scoreEmptyGoalSpec());
[[maybe_unused]] const bool kScoreGoalLine = TrialRegistry::GetSingleton().add(scoreGoalLineSpec());
[[maybe_unused]] const bool kDribblePast = TrialRegistry::GetSingleton().add(dribblePastSpec());

}  // namespace
}  // namespace field
