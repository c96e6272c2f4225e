// kick: the kick trial agent (qor-kick-trial) stands in PlayOn; before each kick the trainer puts
// the ball aside and the robot at the shot's stance for a target 5 m straight ahead (its kick
// parameter: behind and beside the ball, facing 2 degrees off the kick direction toward the
// kicking foot), waits until the robot has landed and stands still, and then puts the ball where
// the stance wants it for the robot as it stands; the agent kicks at a fixed game time. Ten kicks
// with each foot, alternating. Per kick the ball's travel and the direction of its travel against
// the kick direction (+x) are read from the monitor once the ball has rolled out, and a fall is a
// torso more than 60 degrees off vertical at any moment of the kick. Bars: mean travel per foot at
// least 3 m (aim 5 m), median direction error at most 15 degrees, at most 1 fall in 10 kicks per
// foot. The ball goes down only once the robot stands: a moved robot first hovers (the agent keeps
// it awake, see qor-kick-trial) and then tips forward onto its stance, which pushed a ball put
// beside it at once some 0.5 m ahead.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "field/lib/FieldFrame.h"
#include "field/lib/TrainerCommands.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kKicksPerFoot = 10;

/** The kicks per foot: kKicksPerFoot, or QOR_KICK_TRIAL_KICKS (1 to 10) for a short look while tuning. */
int kicksPerFoot() {
    const char* asked = std::getenv("QOR_KICK_TRIAL_KICKS");
    const int n = asked ? std::atoi(asked) : 0;
    return n >= 1 && n <= kKicksPerFoot ? n : kKicksPerFoot;
}
/** The agent kicks at game time kFirstKick + k x kPeriod; the trainer places robot and ball kLead s before. */
constexpr double kFirstKick = 6;
constexpr double kPeriod = 11;
constexpr double kLead = 4;
/** The ball has rolled out this long after the kick started (shift, swing and a roll of 5 m). */
constexpr double kRollOut = 6.5;
const Vec3 kBall(-4, 0, 0.042);
/**
 * The robot's support point behind the ball in its own frame: the shot's stance (its kick
 * parameter), 0.14 m behind and 0.05 m beside the ball. In the stance the torso stands right over
 * the point between the feet. (The soccer skill stops 0.03 m further back; the kick is tuned to
 * meet the ball from there too, see data/nao.txt.)
 */
constexpr double kBehind = 0.14;
constexpr double kBeside = 0.05;
constexpr double kTurn = 2;
/** The torso's height when standing in the stance: the moved robot lands without a drop. */
constexpr double kTorsoHeight = 0.36;
/**
 * The trainer sets the torso upright, so the moved robot stands on the heels of its stance (which
 * leans 10 degrees forward) and tips forward as it lands: its torso settles about this far ahead
 * of where it was put, m. Placing it this far back lands it near its place.
 */
constexpr double kLandingShift = 0.062;
/** Where the ball waits while the robot lands: well away from it. */
const Vec3 kBallAside(-4, 4, 0.042);
/** A settled robot: torso below this height (it has landed), m, ... */
constexpr double kLandedHeight = 0.355;
/** ... and between two full scenes kSettleGap s apart, its torso moved less than kStill m and kStillTurn degrees. */
constexpr double kStill = 0.002;
constexpr double kStillTurn = 0.3;
constexpr auto kSettleGap = std::chrono::milliseconds(200);
constexpr int kSettleTries = 15;
/** Under this travel the ball counts as missed: its direction is then counted as 180 degrees off. */
constexpr double kMissed = 0.1;

struct Kick {
    bool left = false;
    double travel = 0;
    double directionError = 180;
    bool fell = false;
    bool aborted = false;
};

std::string text(double v, int decimals = 2) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << v;
    return out.str();
}

/** The feet of the kicks in order: R, L, R, L, ... */
std::string feet() {
    std::string s;
    for (int k = 0; k < 2 * kicksPerFoot(); ++k)
        s += k % 2 == 0 ? 'R' : 'L';
    return s;
}

/** Where the torso is put for a kick with that foot, and the heading it faces. */
Vec3 torsoPlace(bool left, double& heading) {
    heading = left ? kTurn : -kTurn;
    const double h = heading * M_PI / 180;
    // Forward and left in the robot's own frame: behind the ball, on the supporting foot's side.
    const double forward = -kBehind - kLandingShift;
    const double side = left ? -kBeside : kBeside;
    return Vec3(kBall.x() + forward * std::cos(h) - side * std::sin(h),
                kBall.y() + forward * std::sin(h) + side * std::cos(h), kTorsoHeight);
}

/** The stance's ball position for the robot as it stands: kBehind ahead of its torso, kBeside to the kicking side. */
Vec3 stanceBall(const RobotTruth& robot, bool left) {
    const double h = robot.heading * M_PI / 180;
    const double side = left ? kBeside : -kBeside;
    return Vec3(robot.torso.x() + kBehind * std::cos(h) - side * std::sin(h),
                robot.torso.y() + kBehind * std::sin(h) + side * std::cos(h), kBall.z());
}

/** The robot as a fresh full scene shows it; nothing when the monitor shows none. */
std::optional<RobotTruth> robotNow(MonitorClient& monitor, int unum) {
    monitor.send(TrainerCommands::requestFullState());
    const std::optional<GroundTruth> truth = monitor.waitMessages(2, std::chrono::seconds(5));
    if (!truth)
        return std::nullopt;
    const RobotTruth* robot = truth->robot(Side::Left, unum);
    return robot ? std::optional<RobotTruth>(*robot) : std::nullopt;
}

/**
 * Puts the robot in its stance for the kick: the ball aside first, then the robot at its place;
 * waits until it has landed and stands still (ground truth), then puts the ball at the stance's
 * ball position for the robot as it stands. Nothing when it does not settle.
 */
std::optional<Vec3> setUpKick(TrialRun& run, int unum, bool left) {
    MonitorClient& monitor = run.monitor();
    monitor.placeBall(kBallAside, Vec3());
    double heading = 0;
    monitor.placeRobot(Side::Left, unum, torsoPlace(left, heading), heading);
    std::optional<RobotTruth> last;
    for (int attempt = 0; attempt < kSettleTries; ++attempt) {
        run.sleep(std::chrono::duration<double>(kSettleGap).count());
        const std::optional<RobotTruth> now = robotNow(monitor, unum);
        if (!now)
            return std::nullopt;
        const bool still = last && now->isUp() && now->torso.z() < kLandedHeight &&
                           planarDistance(now->torso, last->torso) < kStill &&
                           std::fabs(now->heading - last->heading) < kStillTurn;
        if (still) {
            const Vec3 ball = stanceBall(*now, left);
            monitor.placeBall(ball, Vec3());
            return ball;
        }
        last = now;
    }
    run.log("the robot does not settle where it was put");
    return std::nullopt;
}

/** Lines the agent has written, from its output file. */
std::vector<std::string> agentLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void report(TrialRun& run, const std::vector<Kick>& kicks) {
    for (const bool left : {false, true}) {
        const std::string foot = left ? "left" : "right";
        std::vector<double> travel;
        int falls = 0;
        int aborted = 0;
        for (const Kick& k : kicks) {
            if (k.left != left)
                continue;
            travel.push_back(k.travel);
            run.result().add("ball travel", foot, k.travel);
            run.result().add("direction error", foot, k.directionError);
            falls += k.fell;
            aborted += k.aborted;
        }
        if (travel.empty())
            continue;
        const double mean = std::accumulate(travel.begin(), travel.end(), 0.0) / static_cast<double>(travel.size());
        double square = 0;
        for (const double t : travel)
            square += (t - mean) * (t - mean);
        run.result().add("mean ball travel", foot, mean);
        run.result().add("ball travel spread", foot, std::sqrt(square / static_cast<double>(travel.size())));
        run.result().add("falls", foot, falls);
        run.result().add("aborted kicks", foot, aborted);
    }
}

void body(TrialRun& run) {
    const PlayerSpec kicker{kLeftTeam, 2, QOR_KICK_TRIAL_BINARY,
                            {"--beam", text(kBall.x() - 0.5), "0", "0", "--feet", feet(), "--first",
                             text(kFirstKick), "--period", text(kPeriod)}};
    const std::string outputPath = run.workspace().path(AgentSquad::name(kicker) + ".out");
    if (!run.join({kicker}))
        return;
    run.sleep(4.0);
    MonitorClient& monitor = run.monitor();
    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                         std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    const std::string kickerFeet = feet();
    std::vector<Kick> kicks;
    for (std::size_t k = 0; k < kickerFeet.size(); ++k) {
        Kick kick;
        kick.left = kickerFeet[k] == 'L';
        const double kickAt = kFirstKick + static_cast<double>(k) * kPeriod;
        if (!monitor.waitFor([&](const GroundTruth& t) { return t.gameTime >= kickAt - kLead; },
                             std::chrono::seconds(30))) {
            run.result().fail("the game time does not run on");
            break;
        }
        if (monitor.latest().playModeName != "PlayOn")
            monitor.setPlayMode("PlayOn");
        if (!setUpKick(run, kicker.unum, kick.left)) {
            run.result().fail("the robot is not in its stance for kick " + std::to_string(k));
            break;
        }
        const std::optional<GroundTruth> before =
            monitor.waitFor([&](const GroundTruth& t) { return t.gameTime >= kickAt - 0.1; }, std::chrono::seconds(10));
        if (!before || !before->hasBall) {
            run.result().fail("no ball before kick " + std::to_string(k));
            break;
        }
        const Vec3 start = before->ball;
        const RobotTruth* standing = before->robot(Side::Left, kicker.unum);
        if (!standing || !standing->isUp())
            run.log("kick " + std::to_string(k) + ": the robot is not standing before the kick");
        const std::string stance =
            standing ? "torso " + text(start.x() - standing->torso.x(), 3) + " m behind the ball, " +
                           text(start.y() - standing->torso.y(), 3) + " m to its side; "
                     : std::string();
        std::optional<GroundTruth> after;
        for (;;) {
            const std::optional<GroundTruth> truth = monitor.waitMessages(1, std::chrono::seconds(2));
            if (!truth) {
                run.result().fail("the monitor stream stopped");
                return;
            }
            const RobotTruth* me = truth->robot(Side::Left, kicker.unum);
            if (me && !me->isUp())
                kick.fell = true;
            if (truth->gameTime >= kickAt + kRollOut || truth->playModeName != "PlayOn") {
                after = truth;
                break;
            }
        }
        if (!run.checkAgentsRunning())
            return;
        kick.travel = planarDistance(start, after->ball);
        if (kick.travel >= kMissed)
            kick.directionError =
                std::fabs(std::atan2(after->ball.y() - start.y(), after->ball.x() - start.x()) * 180 / M_PI);
        run.result().note("kick " + std::to_string(k) + (kick.left ? " left" : " right") + ": " + stance + "ball " +
                          text(kick.travel) + " m, " + text(kick.directionError, 1) + " deg off" +
                          (kick.fell ? ", fell" : ""));
        kicks.push_back(kick);
    }
    for (const std::string& line : agentLines(outputPath)) {
        std::istringstream words(line);
        std::string word;
        std::size_t k = 0;
        if (!(words >> word >> k) || word != "KICKED" || k >= kicks.size())
            continue;
        kicks[k].aborted = line.find("aborted 1") != std::string::npos;
    }
    report(run, kicks);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "kick";
    spec.summary = "from the shot's stance for a target 5 m ahead, ten kicks with each foot: the ball's travel and "
                   "direction, falls";
    spec.runs = 1;
    spec.figures = {
        FigureDef{"mean ball travel", "m", Better::Higher, 2,
                  {Bar{Bar::Of::Worst, 3.0, true}, Bar{Bar::Of::Worst, 5.0, false}}},
        FigureDef{"ball travel", "m", Better::Higher, 2, {}},
        FigureDef{"ball travel spread", "m", Better::Lower, 2, {}},
        FigureDef{"direction error", "deg", Better::Lower, 1, {Bar{Bar::Of::Median, 15.0, true}}},
        FigureDef{"falls", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 1.0, true}}},
        FigureDef{"aborted kicks", "", Better::Lower, 0, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
