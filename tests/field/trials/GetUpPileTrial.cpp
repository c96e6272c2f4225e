// get-up-pile: two robots of the two teams fall together side by side and must both get up, as the
// two attackers of a game do when they meet at the ball. Two trial agents (the left team's and the
// right team's number 2) stand, are put down side by side so that their torsos land 0.28 or 0.4 m
// apart, and bring themselves down in the same cycle (--play-at-game): both to the front, both to the
// back, or one each, facing the same way or opposite ways (the runs go round these six cases). Each
// must then stand (torso within 30 degrees of vertical, at least 0.3 m up, for a whole second) within
// 8 s of going down, the time a game allows; a run passes when both do, and 9 of 10 runs must.
// Figures: each robot's time from going down (tilt past 60 degrees) to the start of that second, and
// how far apart the torsos lay.
#include <array>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kUnum = 2;
constexpr double kGetUpLimit = 8.0;
/** How long a run watches for the robots to stand, to time also a rise later than the limit, s. */
constexpr double kWatchLongest = 16.0;
/** How long after the game is put on both robots must be down, s. */
constexpr double kDownWithin = 15.0;
/** The game time at which both fall, s after the game is put on: time to stand still where put. */
const char* const kFallAtGame = "3";
/**
 * The planned distances between the lying torsos, m (0.2-0.7 m in games, when both fell): the runs
 * alternate them so that every case meets both in runs 1-12.
 */
constexpr double kNearGap = 0.28;
constexpr double kFarGap = 0.4;
/** How far from its standing place a torso lands along its facing: behind in a fall to the back. */
constexpr double kLandsBehind = 0.3;
constexpr double kLandsAhead = 0.35;
constexpr double kStandHeight = 0.4;
/** Where the left robot stands, and its heading, field frame. */
constexpr double kHomeX = -3.0;
constexpr double kHomeY = 0.0;
constexpr double kHomeHeading = 90.0;
/** The monitor shows a new state every 40 ms. */
constexpr double kPoll = 0.04;
/** How long standing must hold to count, s. */
constexpr double kStandingHold = 1.0;
/** After the second robot goes down, the time until both are taken as lying, s. */
constexpr double kLandAfter = 0.5;

struct PileCase {
    const char* name;
    bool leftFront;
    bool rightFront;
    bool opposite;
};

constexpr std::array<PileCase, 6> kCases = {{
    {"both front, same way", true, true, false},
    {"both back, same way", false, false, false},
    {"left front, right back, same way", true, false, false},
    {"both front, opposite ways", true, true, true},
    {"both back, opposite ways", false, false, true},
    {"left back, right front, opposite ways", false, true, true},
}};

/** One robot of the pile: where it lands, when, and when it stood. */
struct Faller {
    FallTrialPlayer& player;
    std::optional<double> downAt;
    std::optional<double> standingSince;
    std::optional<double> stoodAt;
};

double landingShift(bool front) { return front ? kLandsAhead : -kLandsBehind; }

/** value with two decimals. */
std::string twoDecimals(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

void body(TrialRun& run) {
    const PileCase& pile = kCases[static_cast<std::size_t>(run.index()) % kCases.size()];
    const double gap = (run.index() + run.index() / static_cast<int>(kCases.size())) % 2 == 0 ? kNearGap : kFarGap;
    run.result().note(std::string(pile.name) + ", " + twoDecimals(gap) + " m apart");
    FallTrialPlayer left(run, QOR_FALL_TRIAL_BINARY,
                         {"--play", pile.leftFront ? "LFTLP" : "LFTL", "--play-at-game", kFallAtGame}, kLeftTeam,
                         kUnum);
    // The server copes badly with robots that join within a few cycles of each other.
    run.sleep(1.5);
    FallTrialPlayer right(run, QOR_FALL_TRIAL_BINARY,
                          {"--play", pile.rightFront ? "LFTLP" : "LFTL", "--play-at-game", kFallAtGame},
                          kRightTeam, kUnum);
    if (!left.waitStanding(20.0) || !right.waitStanding(20.0))
        return;
    // The right robot's torso lands gap to the left robot's left, level with it.
    const double hl = kHomeHeading * M_PI / 180.0;
    const double rightHeading = kHomeHeading + (pile.opposite ? 180.0 : 0.0);
    const double hr = rightHeading * M_PI / 180.0;
    const double lx = kHomeX + std::cos(hl) * landingShift(pile.leftFront);
    const double ly = kHomeY + std::sin(hl) * landingShift(pile.leftFront);
    const double rx = lx - std::sin(hl) * gap - std::cos(hr) * landingShift(pile.rightFront);
    const double ry = ly + std::cos(hl) * gap - std::sin(hr) * landingShift(pile.rightFront);
    MonitorClient& monitor = run.monitor();
    // Before the kick-off the referee pushes a robot out of the other team's half, so the game is put
    // on first; the robots fall kFallAtGame seconds into it.
    // Robots fall and get up in play, where the server freezes a robot's arm and leg joints for a
    // second whenever a lower arm touches a thigh; before the kick-off it lets that pass.
    monitor.setPlayMode("PlayOn");
    monitor.placeRobot(Side::Left, kUnum, Vec3(kHomeX, kHomeY, kStandHeight), kHomeHeading);
    monitor.placeRobot(sideOfTeam(monitor.latest(), kRightTeam), kUnum, Vec3(rx, ry, kStandHeight), rightHeading);
    run.sleep(2.0);
    for (FallTrialPlayer* p : {&left, &right}) {
        const std::optional<RobotTruth> r = p->robot();
        if (!r || !isStanding(*r)) {
            run.result().fail("a robot is not standing after being put in place");
            return;
        }
    }
    std::array<Faller, 2> fallers{{{left, {}, {}, {}}, {right, {}, {}, {}}}};
    const char* const names[2] = {"left", "right"};
    std::optional<double> bothDown;
    bool distanceNoted = false;
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (t > kDownWithin + kWatchLongest)
            break;
        std::array<std::optional<RobotTruth>, 2> now{left.robot(), right.robot()};
        for (std::size_t i = 0; i < 2; ++i) {
            Faller& f = fallers[i];
            if (!now[i])
                continue;
            if (!f.downAt) {
                if (tiltDegrees(*now[i]) > 60.0)
                    f.downAt = t;
                continue;
            }
            if (f.stoodAt || t < *f.downAt + kLandAfter)
                continue;
            if (isStanding(*now[i])) {
                if (!f.standingSince)
                    f.standingSince = t;
                if (t - *f.standingSince >= kStandingHold)
                    f.stoodAt = *f.standingSince;
            } else {
                f.standingSince.reset();
            }
        }
        if (!bothDown && fallers[0].downAt && fallers[1].downAt)
            bothDown = t;
        if (bothDown && !distanceNoted && t >= *bothDown + kLandAfter && now[0] && now[1]) {
            distanceNoted = true;
            run.result().add("distance at landing", planarDistance(now[0]->torso, now[1]->torso));
            run.result().note(std::string("landed ") + lyingName(lyingOn(*now[0])) + " and " +
                              lyingName(lyingOn(*now[1])) + ", down " +
                              twoDecimals(std::fabs(*fallers[0].downAt - *fallers[1].downAt)) + " s apart");
        }
        const bool done = (fallers[0].stoodAt || (fallers[0].downAt && t > *fallers[0].downAt + kWatchLongest)) &&
                          (fallers[1].stoodAt || (fallers[1].downAt && t > *fallers[1].downAt + kWatchLongest));
        if (done)
            break;
        if (!bothDown && t > kDownWithin)
            break;
        run.sleep(kPoll);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const Faller& f = fallers[i];
        if (!f.downAt) {
            run.result().fail(std::string("the ") + names[i] + " robot did not go down");
            continue;
        }
        if (!f.stoodAt) {
            run.result().fail(std::string("the ") + names[i] + " robot did not stand again within " +
                              std::to_string(static_cast<int>(kWatchLongest)) + " s");
            continue;
        }
        const double upAfter = *f.stoodAt - *f.downAt;
        run.result().add("get-up time", names[i], upAfter);
        if (upAfter > kGetUpLimit)
            run.result().fail(std::string("the ") + names[i] + " robot stood " + twoDecimals(upAfter) +
                              " s after landing");
    }
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "get-up-pile";
    spec.summary = "two robots of the two teams fall together side by side, 0.28-0.4 m apart: both stand again "
                   "within 8 s of landing";
    spec.runs = 10;
    spec.needsOwnServer = true;
    spec.requiredPassRatio = 0.9;
    spec.figures = {FigureDef{"get-up time", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, kGetUpLimit, false}}},
                    FigureDef{"distance at landing", "m", Better::Higher, 2, {}}};
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
