// The team in matches and the goalkeeper against shots, on the real server:
// - game-2v2: a full game (both halves) of two a side against a second team of the same agent under
//   another name: no crash, every agent ends with "Simulation Finished!" and exit 0, nobody beyond
//   the field's border; the score, falls per player per minute and the share of falls followed by
//   standing within 8 s (a fall is from standing: a get-up that sits up and goes down again is the
//   same fall, and such rises are counted apart). The server takes beams only in the modes that allow them, so the monitor
//   cannot show a beam out of turn: robots that jump outside those modes are counted as the
//   referee's moves. That the agent sends beams only in those modes is checked on its commands, by
//   the end-to-end game replay (tests/e2e/GameReplayEndToEndTest.cpp).
// - game-vs-still: two a side against two robots that only stand: a win by at least 3 goals in one
//   half.
// - keeper-shots: 20 shots from x = -4 (y within +-0.8) at 3 to 4 m/s toward the goal mouth, once
//   with the goalkeeper in its goal and once with nobody in it: saves, and the side of each dive
//   against the side the ball passes, and the time from each going down to standing again (the
//   ball left where it lies). keeper-shots-reaching: the same at 8 to 9 m/s.
// - keeper-shot-rising: the keeper dives for a shot, and a second shot comes while it gets up:
//   the time from going down to standing again.
#include <chrono>
#include <functional>
#include <cmath>
#include <random>
#include <sstream>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/GameWatch.h"
#include "field/lib/TrainerCommands.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

using namespace std::chrono_literals;

/** Half-time of the server (RuleHalfTime), game seconds. */
constexpr double kHalfTime = 300.0;
/** A kick-off is given when the game has stood before a kick-off this long (wall seconds). */
constexpr double kKickOffWait = 2.0;

/**
 * Plays on until the game is over (halves 2) or the first half is over (halves 1), giving the
 * kick-offs the server waits for (it gives none of its own) and watching every message. Fails the
 * run when an agent ends or the monitor stalls. The last truth seen, or nothing on a failure.
 */
std::optional<GroundTruth> playGame(TrialRun& run, int halves, GameWatch& watch) {
    Side nextKickOff = Side::Left;
    auto standingSince = std::chrono::steady_clock::now();
    std::string lastMode;
    GroundTruth last;
    auto lastCheck = std::chrono::steady_clock::now();
    const double endTime = kHalfTime * halves;
    // The monitor's record of the game, kept in the run's folder for reading falls by hand.
    run.monitor().startRecording();
    const auto keepRecord = [&run] { writeRecording(run.workspace().path("truth.txt"), run.monitor().recording()); };
    for (;;) {
        const std::optional<GroundTruth> truth = run.monitor().waitMessages(1, 5s);
        if (!truth) {
            run.result().fail("the monitor stream stalls or ended at game time " + std::to_string(last.gameTime));
            keepRecord();
            return std::nullopt;
        }
        last = *truth;
        watch.observe(last);
        const auto now = std::chrono::steady_clock::now();
        if (last.playModeName != lastMode) {
            lastMode = last.playModeName;
            standingSince = now;
            if (lastMode == "Goal_Left")
                nextKickOff = Side::Right;
            else if (lastMode == "Goal_Right")
                nextKickOff = Side::Left;
        }
        if (lastMode == "GameOver" || (halves == 1 && (last.half >= 2 || last.gameTime >= endTime))) {
            keepRecord();
            return last;
        }
        if (lastMode == "BeforeKickOff" &&
            std::chrono::duration<double>(now - standingSince).count() > kKickOffWait) {
            // The second half starts with the other side's kick-off.
            if (last.half >= 2 && last.gameTime <= kHalfTime + 0.1 && last.scoreLeft + last.scoreRight == 0)
                nextKickOff = Side::Right;
            run.monitor().send(TrainerCommands::kickOff(nextKickOff));
            nextKickOff = nextKickOff == Side::Left ? Side::Right : Side::Left;
            standingSince = now;
        }
        if (now - lastCheck > 5s) {
            lastCheck = now;
            if (!run.checkAgentsRunning()) {
                keepRecord();
                return std::nullopt;
            }
        }
    }
}

/** Falls per minute per player, the recovery share, and every violation, into the result. */
void reportWatch(TrialRun& run, GameWatch& watch) {
    watch.finish();
    int falls = 0, recovered = 0, pending = 0, downAgain = 0;
    for (const auto& [name, record] : watch.players()) {
        if (record.minutes() > 0)
            run.result().add("falls per minute", name, record.falls / record.minutes());
        falls += record.falls;
        recovered += record.recovered;
        pending += record.pending;
        downAgain += record.downAgain;
    }
    if (falls - pending > 0)
        run.result().add("falls followed by standing within 8 s", static_cast<double>(recovered) / (falls - pending));
    run.result().note("falls " + std::to_string(falls) + ", standing again within 8 s " + std::to_string(recovered) +
                      ", still down at the end " + std::to_string(pending));
    run.result().add("rises that went down again before standing", static_cast<double>(downAgain));
    for (const GameWatch::FallEvent& event : watch.fallEvents())
        run.result().note("fall: " + event.describe());
    for (const std::string& line : watch.violations())
        run.result().fail(line);
    // The server takes no beam outside the beam modes; what jumps then is the referee's doing.
    run.result().add("robots moved by the referee", static_cast<double>(watch.jumps().size()));
    for (const std::string& line : watch.jumps())
        run.result().note("moved by the referee: " + line);
}

/** Ends the server through the trainer and checks that every agent finishes cleanly. */
void endAndCheckAgents(TrialRun& run) {
    run.monitor().send(TrainerCommands::killSimulation());
    for (AgentSquad::Member& member : run.squad().members()) {
        const std::string name = AgentSquad::name(member.player);
        const std::optional<ChildProcess::Exit> exit = member.process->wait(10s);
        if (!exit) {
            run.result().fail(name + " still runs 10 s after the server went away");
            continue;
        }
        if (!exit->exited || exit->code != 0)
            run.result().fail(name + " " + exit->describe() + ": " + AgentSquad::lastErrorLine(member));
        if (member.process->output().find("Simulation Finished!") == std::string::npos)
            run.result().fail(name + " did not say \"Simulation Finished!\"");
    }
}

std::vector<FigureDef> gameFigures() {
    return {
        FigureDef{"goals for the left team", "", Better::Higher, 0, {}},
        FigureDef{"goals for the right team", "", Better::Higher, 0, {}},
        FigureDef{"falls per minute", "", Better::Lower, 2, {Bar{Bar::Of::Worst, 2.0, true}}},
        FigureDef{"falls followed by standing within 8 s", "", Better::Higher, 2, {Bar{Bar::Of::Worst, 0.9, true}}},
        FigureDef{"rises that went down again before standing", "", Better::Lower, 0, {}},
        FigureDef{"robots moved by the referee", "", Better::Lower, 0, {}},
    };
}

void game2v2(TrialRun& run) {
    const std::vector<PlayerSpec> players{{kLeftTeam, 1}, {kRightTeam, 1}, {kLeftTeam, 2}, {kRightTeam, 2}};
    if (!run.join(players, 30s))
        return;
    GameWatch watch;
    const std::optional<GroundTruth> end = playGame(run, 2, watch);
    reportWatch(run, watch);
    if (!end)
        return;
    run.result().add("goals for the left team", end->scoreLeft);
    run.result().add("goals for the right team", end->scoreRight);
    run.result().note("score " + std::to_string(end->scoreLeft) + ":" + std::to_string(end->scoreRight));
    endAndCheckAgents(run);
}

void gameVsStill(TrialRun& run) {
    std::vector<PlayerSpec> players{{kLeftTeam, 1}, {kLeftTeam, 2}};
    for (int unum = 1; unum <= 2; ++unum)
        players.push_back(PlayerSpec(kRightTeam, unum, QOR_FALL_TRIAL_BINARY, {}));
    if (!run.join(players, 30s))
        return;
    GameWatch watch;
    const std::optional<GroundTruth> end = playGame(run, 1, watch);
    reportWatch(run, watch);
    if (!end)
        return;
    run.result().add("goal difference in one half", end->scoreLeft - end->scoreRight);
    run.result().note("score " + std::to_string(end->scoreLeft) + ":" + std::to_string(end->scoreRight));
}

// ---- keeper-shots ----

constexpr int kShots = 20;
constexpr double kShotX = -4.0;
const Vec3 kKeeperPlace(-8.5, 0, 0.36);
/** How long a keeper that lies before a shot is given to stand again by itself. */
constexpr std::chrono::seconds kKeeperGetUpWait{10};
/** The keeper faces the field within this (degrees) when a shot starts, or it is put back. */
constexpr double kKeeperHeadingTolerance = 20.0;

struct Shot {
    double y;       // where the ball starts
    double targetY; // where it aims on the goal line
    double speed;   // m/s
};

/** The same 20 shots in every run: the goal mouth from both sides, at a speed from the range. */
std::vector<Shot> makeShots(double minSpeed, double maxSpeed) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> start(-0.8, 0.8), target(-0.9, 0.9), speed(minSpeed, maxSpeed);
    std::vector<Shot> shots;
    for (int i = 0; i < kShots; ++i)
        shots.push_back({start(random), target(random), speed(random)});
    return shots;
}

/** A keeper that goes down is watched this long (wall seconds, the server runs in real time) for standing again. */
constexpr std::chrono::seconds kKeeperStandWatch{20};
/** The bar on the time from going down to standing, seconds. */
constexpr double kKeeperStandWithin = 8.0;

struct ShotOutcome {
    bool goal = false;
    /** The keeper went down (tilt beyond 60 degrees) during the shot, on that side. */
    std::optional<Lying> dive;
    /** Seconds from going down to standing again; none when it went down and did not stand within kKeeperStandWatch. */
    std::optional<double> standTime;
};

/**
 * The keeper stands from the first moment of a standing that lasts this long: a dive begun while
 * sitting up throws the torso through the standing posture on its way down, and a keeper beamed
 * after a goal stands upright for a moment with its legs still in the lying pose.
 */
constexpr std::chrono::seconds kKeeperStandHold{1};

/**
 * Watches a keeper that went down at wentDown until it has stood (isStanding) for kKeeperStandHold
 * or kKeeperStandWatch has passed: the seconds from going down to the start of that standing, or
 * none. onMessage sees every monitor message first; false from it ends the watch with none.
 */
std::optional<double> watchKeeperStand(TrialRun& run, std::chrono::steady_clock::time_point wentDown,
                                       const std::function<bool(const GroundTruth&)>& onMessage) {
    // When the present standing began; the time it went down while the keeper is not standing.
    std::chrono::steady_clock::time_point standingSince = wentDown;
    bool standing = false;
    while (std::chrono::steady_clock::now() - wentDown < kKeeperStandWatch + kKeeperStandHold) {
        const std::optional<GroundTruth> t = run.monitor().waitMessages(1, 5s);
        if (!t) {
            run.result().fail("the monitor stream stalls");
            return std::nullopt;
        }
        if (!onMessage(*t))
            return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        const RobotTruth* robot = t->robot(Side::Left, 1);
        if (!robot || !isStanding(*robot)) {
            standing = false;
            continue;
        }
        if (!standing)
            standingSince = now;
        standing = true;
        if (now - standingSince >= kKeeperStandHold)
            return std::chrono::duration<double>(standingSince - wentDown).count();
    }
    return std::nullopt;
}

/** Waits for the keeper to stand, and puts it back in its goal, facing the field, when it is not there. */
void readyKeeper(TrialRun& run) {
    MonitorClient& monitor = run.monitor();
    const auto keeperStands = [](const GroundTruth& t) {
        const RobotTruth* robot = t.robot(Side::Left, 1);
        return robot && isStanding(*robot);
    };
    // A keeper down after its last dive gets up by itself first: put upright by the trainer
    // with its legs still in the lying pose, it fell again, and the next shot found it lying.
    std::optional<GroundTruth> now = monitor.waitFor(keeperStands, kKeeperGetUpWait);
    if (!now)
        now = monitor.waitMessages(1, 5s);
    const RobotTruth* robot = now ? now->robot(Side::Left, 1) : nullptr;
    // A keeper still down or off its place from the last shot is put back in its goal.
    if (!robot || !isStanding(*robot) || std::hypot(robot->torso.x() - kKeeperPlace.x(), robot->torso.y()) > 0.4 ||
        std::fabs(std::remainder(robot->heading, 360.0)) > kKeeperHeadingTolerance) {
        monitor.placeRobot(Side::Left, 1, kKeeperPlace, 0.0);
        run.sleep(3.0);
        monitor.waitFor(keeperStands, kKeeperGetUpWait);
    }
}

/** Sets the ball rolling from start toward (-9, targetY) at speed m/s, in PlayOn. */
void shootAt(MonitorClient& monitor, const Vec3& start, double targetY, double speed) {
    const double dx = -9.0 - start.x();
    const double dy = targetY - start.y();
    const double length = std::hypot(dx, dy);
    monitor.setPlayMode("PlayOn");
    monitor.placeBall(start, Vec3(speed * dx / length, speed * dy / length, 0));
}

/** Puts the ball still on the centre spot, out of the keeper's way. */
void ballToCentre(MonitorClient& monitor) { monitor.placeBall(Vec3(0, 0, 0.042), Vec3(0, 0, 0)); }

/**
 * Counts one time the keeper went down (downs, and standsInTime when it stood within
 * kKeeperStandWithin) and adds its time to stand; not standing within the watch counts as the
 * watch's length.
 */
void countKeeperStand(TrialRun& run, const std::optional<double>& standTime, int& downs, int& standsInTime) {
    ++downs;
    standsInTime += standTime && *standTime <= kKeeperStandWithin ? 1 : 0;
    run.result().add("keeper's time to stand after going down",
                     standTime ? *standTime : std::chrono::duration<double>(kKeeperStandWatch).count());
}

/** Plays one shot with the ball set rolling from PlayOn, and follows it for 4 s. */
std::optional<ShotOutcome> playShot(TrialRun& run, const Shot& shot, bool keeper) {
    MonitorClient& monitor = run.monitor();
    if (keeper)
        readyKeeper(run);
    monitor.setPlayMode("PlayOn");
    run.sleep(0.5);
    shootAt(monitor, Vec3(kShotX, shot.y, 0.042), shot.targetY, shot.speed);
    ShotOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    auto wentDown = start;
    while (std::chrono::steady_clock::now() - start < 4s) {
        const std::optional<GroundTruth> t = monitor.waitMessages(1, 5s);
        if (!t) {
            run.result().fail("the monitor stream stalls");
            return std::nullopt;
        }
        if (t->playModeName == "Goal_Right" || (t->hasBall && t->ball.x() < -9.0 && std::fabs(t->ball.y()) < 1.05)) {
            outcome.goal = true;
            break;
        }
        if (keeper && !outcome.dive) {
            if (const RobotTruth* robot = t->robot(Side::Left, 1); robot && tiltDegrees(*robot) > GameWatch::kDownTilt) {
                outcome.dive = lyingOn(*robot);
                wentDown = std::chrono::steady_clock::now();
            }
        }
    }
    if (keeper && !outcome.dive) {
        // A dive started late still shows a second later.
        run.sleep(1.0);
        const GroundTruth t = monitor.latest();
        if (const RobotTruth* robot = t.robot(Side::Left, 1); robot && tiltDegrees(*robot) > GameWatch::kDownTilt) {
            outcome.dive = lyingOn(*robot);
            wentDown = std::chrono::steady_clock::now();
        }
    }
    // A keeper that went down is left to stand by itself, the ball kept where it lies (under the
    // keeper or beside it, as in games), and timed.
    if (keeper && outcome.dive)
        outcome.standTime = watchKeeperStand(run, wentDown, [](const GroundTruth&) { return true; });
    // Back to a quiet field for the next shot: the ball out of the way.
    monitor.setPlayMode("PlayOn");
    ballToCentre(monitor);
    return outcome;
}

void keeperShots(TrialRun& run, double minSpeed, double maxSpeed) {
    if (!run.join({{kLeftTeam, 1}}, 30s))
        return;
    const std::vector<Shot> shots = makeShots(minSpeed, maxSpeed);
    int savesWith = 0, savesWithout = 0, dives = 0, sideMatches = 0, downs = 0, standsInTime = 0;
    // The monitor's record of the shots, kept in the run's folder for reading the dives by hand.
    run.monitor().startRecording();
    for (const bool keeper : {true, false}) {
        if (!keeper) {
            // Nobody in the goal: the keeper stands far off, out of the ball's way.
            run.monitor().placeRobot(Side::Left, 1, Vec3(-2.0, 5.0, 0.36), 0.0);
            run.sleep(2.0);
        }
        for (const Shot& shot : shots) {
            if (!keeper)
                run.monitor().placeRobot(Side::Left, 1, Vec3(-2.0, 5.0, 0.36), 0.0);
            const std::optional<ShotOutcome> outcome = playShot(run, shot, keeper);
            if (!outcome)
                return;
            (keeper ? savesWith : savesWithout) += outcome->goal ? 0 : 1;
            if (keeper && outcome->dive) {
                countKeeperStand(run, outcome->standTime, downs, standsInTime);
                std::ostringstream line;
                line << "keeper down at shot " << (&shot - shots.data()) << ", stood "
                     << (outcome->standTime ? std::to_string(*outcome->standTime) + " s later" : "not within the watch");
                run.result().note(line.str());
            }
            if (keeper && &shot == &shots.back())
                writeRecording(run.workspace().path("truth.txt"), run.monitor().recording());
            if (keeper && outcome->dive && (*outcome->dive == Lying::Left || *outcome->dive == Lying::Right)) {
                ++dives;
                // The keeper faces the field (+x): its left is +y. The ball's side is where it
                // crosses the keeper's line, x = -8.5.
                const double crossY = shot.y + (shot.targetY - shot.y) * (kKeeperPlace.x() - kShotX) / (-9.0 - kShotX);
                const Lying ballSide = crossY > 0 ? Lying::Left : Lying::Right;
                sideMatches += *outcome->dive == ballSide ? 1 : 0;
                std::ostringstream line;
                line << "dive " << lyingName(*outcome->dive) << ", ball passing at y = " << crossY
                     << (outcome->goal ? ", goal" : ", no goal");
                run.result().note(line.str());
            }
        }
        if (!run.checkAgentsRunning())
            return;
    }
    run.result().add("saves with the keeper", savesWith);
    run.result().add("saves with nobody in goal", savesWithout);
    run.result().add("saves gained by the keeper", savesWith - savesWithout);
    if (dives > 0)
        run.result().add("dives to the ball's side", static_cast<double>(sideMatches) / dives);
    if (downs > 0)
        run.result().add("keeper standing within 8 s after going down", static_cast<double>(standsInTime) / downs);
    run.result().note(std::to_string(dives) + " dives to a side in " + std::to_string(kShots) + " shots");
}

// ---- keeper-shot-rising ----

/** Rounds of keeper-shot-rising in a run. */
constexpr int kRisingRounds = 8;
/** The second shot: from here, at this speed (m/s), into the goal mouth. */
constexpr double kRisingShotX = -6.0;
constexpr double kRisingShotSpeed = 6.0;

/** A ball beyond this x is about to score: it is taken away, so that no goal makes the agent beam. */
constexpr double kRisingGoalGuardX = -8.75;

/**
 * Takes a ball that is about to cross the goal line away to the centre spot: a goal would let the
 * agent beam, and the beam sets the keeper upright.
 */
void guardGoal(MonitorClient& monitor, const GroundTruth& t) {
    if (t.hasBall && t.ball.x() < kRisingGoalGuardX)
        ballToCentre(monitor);
}

/**
 * One round: a shot at 8.5 m/s makes the keeper dive; while it gets up (kFirst + the round's
 * share of kSpread seconds after it went down, through the rise's leg swing and sitting up) a
 * second shot comes at the goal, as a rebound or a second attacker does in games. The keeper is
 * timed from going down to standing (watchKeeperStand). Balls about to score are taken away (guardGoal). A round
 * starts only with the keeper standing in its goal for a second.
 */
void keeperShotRising(TrialRun& run) {
    if (!run.join({{kLeftTeam, 1}}, 30s))
        return;
    MonitorClient& monitor = run.monitor();
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> side(-0.6, 0.6);
    constexpr double kFirst = 3.0, kSpread = 2.0;
    int downs = 0, standsInTime = 0;
    run.monitor().startRecording();
    for (int round = 0; round < kRisingRounds; ++round) {
        // The keeper stands still in its goal: a keeper put back by the trainer may fall once more.
        bool ready = false;
        for (int tries = 0; tries < 3 && !ready; ++tries) {
            readyKeeper(run);
            run.sleep(1.0);
            const RobotTruth* robot = monitor.latest().robot(Side::Left, 1);
            ready = robot && isStanding(*robot);
        }
        if (!ready) {
            run.result().note("round " + std::to_string(round) + ": the keeper does not stand in its goal");
            continue;
        }
        const double startY = side(random), targetY = side(random), secondY = side(random), secondTargetY = side(random);
        shootAt(monitor, Vec3(kShotX, startY, 0.042), targetY, 8.5);
        std::optional<std::chrono::steady_clock::time_point> wentDown;
        const auto start = std::chrono::steady_clock::now();
        while (!wentDown && std::chrono::steady_clock::now() - start < 4s) {
            const std::optional<GroundTruth> t = monitor.waitMessages(1, 5s);
            if (!t) {
                run.result().fail("the monitor stream stalls");
                return;
            }
            guardGoal(monitor, *t);
            if (const RobotTruth* robot = t->robot(Side::Left, 1); robot && tiltDegrees(*robot) > GameWatch::kDownTilt)
                wentDown = std::chrono::steady_clock::now();
        }
        if (!wentDown) {
            ballToCentre(monitor);
            run.result().note("round " + std::to_string(round) + ": no dive");
            continue;
        }
        const double delay = kFirst + kSpread * round / (kRisingRounds - 1);
        const auto shootAtTime = *wentDown + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(delay));
        // Watch for standing (and goals) up to the second shot, then shoot, then watch on.
        bool shot = false;
        const std::optional<double> standTime = watchKeeperStand(run, *wentDown, [&](const GroundTruth& t) {
            if (!shot && std::chrono::steady_clock::now() >= shootAtTime) {
                shootAt(monitor, Vec3(kRisingShotX, secondY, 0.042), secondTargetY, kRisingShotSpeed);
                shot = true;
            }
            guardGoal(monitor, t);
            if (t.playModeName != "PlayOn") {
                run.result().fail("the play mode left PlayOn: " + t.playModeName);
                return false;
            }
            return true;
        });
        if (!run.result().failures().empty())
            return;
        monitor.setPlayMode("PlayOn");
        ballToCentre(monitor);
        countKeeperStand(run, standTime, downs, standsInTime);
        std::ostringstream line;
        line << "round " << round << ": second shot " << delay << " s after going down"
             << (shot ? "" : " (not shot: stood before)") << ", stood "
             << (standTime ? std::to_string(*standTime) + " s after going down" : "not within the watch");
        run.result().note(line.str());
        if (!run.checkAgentsRunning())
            return;
    }
    writeRecording(run.workspace().path("truth.txt"), run.monitor().recording());
    if (downs > 0)
        run.result().add("keeper standing within 8 s after going down", static_cast<double>(standsInTime) / downs);
}

TrialSpec risingSpec() {
    TrialSpec spec;
    spec.name = "keeper-shot-rising";
    spec.summary = "the keeper dives for a shot and a second shot comes while it gets up: it stands within 8 s of "
                   "going down (>= 90%)";
    spec.runs = 3;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{"keeper standing within 8 s after going down", "", Better::Higher, 2, {Bar{Bar::Of::Worst, 0.9, true}}},
        FigureDef{"keeper's time to stand after going down", "s", Better::Lower, 1, {}},
    };
    spec.body = keeperShotRising;
    return spec;
}

TrialSpec gameSpec() {
    TrialSpec spec;
    spec.name = "game-2v2";
    spec.summary = "a full game of two a side against the same agent: no crash, clean end, rules kept; "
                   "score, falls per minute (worst <= 2), standing again within 8 s (>= 90%)";
    spec.runs = 1;
    spec.needsOwnServer = true;
    spec.figures = gameFigures();
    spec.body = game2v2;
    return spec;
}

TrialSpec stillSpec() {
    TrialSpec spec;
    spec.name = "game-vs-still";
    spec.summary = "two a side against two robots that only stand: win one half by at least 3 goals";
    spec.runs = 1;
    spec.needsOwnServer = true;
    spec.figures = gameFigures();
    spec.figures.push_back(
        FigureDef{"goal difference in one half", "", Better::Higher, 0, {Bar{Bar::Of::Worst, 3, true}}});
    spec.body = gameVsStill;
    return spec;
}

/**
 * keeper-shots plays the shots at 3 to 4 m/s; on the server the ball then rolls about 0.67 m per
 * m/s of its start speed and stops 2 to 2.7 m on, short of the goal line 5 m away.
 * keeper-shots-reaching plays them at 8 to 9 m/s, which reach the goal.
 */
TrialSpec keeperSpec(const std::string& name, double minSpeed, double maxSpeed) {
    TrialSpec spec;
    spec.name = name;
    std::ostringstream speeds;
    speeds << minSpeed << "-" << maxSpeed;
    spec.summary = "20 shots from x = -4 at " + speeds.str() +
                   " m/s: the keeper saves clearly more than an empty goal (5 more of 20), and dives to the "
                   "ball's side (>= 80%)";
    spec.runs = 1;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{"saves with the keeper", "", Better::Higher, 0, {}},
        FigureDef{"saves with nobody in goal", "", Better::Higher, 0, {}},
        FigureDef{"saves gained by the keeper", "", Better::Higher, 0, {Bar{Bar::Of::Worst, 5, true}}},
        FigureDef{"dives to the ball's side", "", Better::Higher, 2, {Bar{Bar::Of::Worst, 0.8, true}}},
        FigureDef{"keeper standing within 8 s after going down", "", Better::Higher, 2, {Bar{Bar::Of::Worst, 0.9, false}}},
        FigureDef{"keeper's time to stand after going down", "s", Better::Lower, 1, {}},
    };
    spec.body = [minSpeed, maxSpeed](TrialRun& run) { keeperShots(run, minSpeed, maxSpeed); };
    return spec;
}

[[maybe_unused]] const bool kRegistered = [] {
    TrialRegistry::GetSingleton().add(gameSpec());
    TrialRegistry::GetSingleton().add(stillSpec());
    TrialRegistry::GetSingleton().add(keeperSpec("keeper-shots", 3.0, 4.0));
    TrialRegistry::GetSingleton().add(keeperSpec("keeper-shots-reaching", 8.0, 9.0));
    TrialRegistry::GetSingleton().add(risingSpec());
    return true;
}();

}  // namespace
}  // namespace field
