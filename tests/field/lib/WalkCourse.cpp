/*
 * Leads one walker through its targets and joins two sources into a list of legs: the agent's
 * output lines say when a walk starts and ends, the monitor gives the pose and the clock. join()
 * comes first, as it starts the agent and sets the path newLines() reads; follow() then sets play
 * on and handles one monitor message per pass. The read offset, the unfinished line and the fall
 * count are members and carry over between calls. A leg's errors stay empty until its end pose has
 * been taken.
 */
#include "field/lib/WalkCourse.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"

namespace field {

namespace {

/** The robot stands this long after a walk is done before its pose counts, s. */
constexpr double kStandBeforeMeasuring = 1.0;
/** After a beam the robot drops and settles. */
constexpr double kSettleAfterJoin = 4.0;

// Writes the default six significant digits, so 1.23456789 becomes 1.23457 in the agent's
// arguments and the log.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

/** Distance of p from the line through a and b in the ground plane. */
double fromLine(const Vec3& p, const Vec3& a, const Vec3& b) {
    // The cross product of a-to-p and a-to-b, divided by the length of a-to-b. With a (0, 0), b
    // (4, 0) and p (2, 1) it is |2*0 - 1*4| / 4 = 1. The line has no ends, so overshooting the
    // target straight ahead adds nothing.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    // A target on the starting point gives no line and would divide by zero; the distance from
    // that point stands in.
    if (length < 1e-6)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    return std::fabs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / length;
}

/**
 * How far the torso's up axis leans toward where the torso faces (forward lean) and toward its
 * left (left lean), degrees: negative leans back, or to the right.
 */
std::pair<double, double> leanOf(const RobotTruth& robot) {
    const Matrix4& m = robot.torsoMatrix;
    // m[8] and m[9] serve as the up axis's x and y. They are projected on the facing direction
    // (cos h, sin h) and on its left (-sin h, cos h): heading 90 with m[9] = 0.5 gives 30 degrees
    // forward and 0 left. The clamp keeps a rounding excess over 1 from turning asin into NaN.
    const double h = robot.heading * M_PI / 180.0;
    const auto degrees = [](double share) { return std::asin(std::clamp(share, -1.0, 1.0)) * 180.0 / M_PI; };
    return {degrees(m[8] * std::cos(h) + m[9] * std::sin(h)), degrees(-m[8] * std::sin(h) + m[9] * std::cos(h))};
}

}  // namespace

std::optional<double> WalkLeg::positionError() const {
    if (!end)
        return std::nullopt;
    return std::hypot(end->torso.x() - target.x, end->torso.y() - target.y);
}

std::optional<double> WalkLeg::headingError() const {
    if (!end)
        return std::nullopt;
    return headingDifference(end->heading, target.direction);
}

std::optional<double> WalkLeg::meanSpeed() const {
    // A walk that gave up has no speed, and a zero time would divide by zero. A start 6 m from the
    // target and 10 s give 0.6 m/s, whatever detour the robot took.
    if (!arrived || !(seconds > 0))
        return std::nullopt;
    return std::hypot(target.x - start.x(), target.y - start.y()) / seconds;
}

WalkCourse::WalkCourse(TrialRun& run, Options options) : mRun(run), mOptions(std::move(options)) {}

PlayerSpec WalkCourse::bystander(int unum, const WalkTarget& beam) {
    return PlayerSpec{kLeftTeam, unum, QOR_WALK_TRIAL_BINARY,
                      {"--beam", number(beam.x), number(beam.y), number(beam.direction)}};
}

bool WalkCourse::join() {
    PlayerSpec walker{kLeftTeam, mOptions.unum, QOR_WALK_TRIAL_BINARY, {}};
    std::vector<std::string>& a = walker.arguments;
    // The one pause option fills both --pause and --stand.
    a = {"--beam", number(mOptions.beam.x), number(mOptions.beam.y), number(mOptions.beam.direction),
         "--pause", number(mOptions.pause), "--stand", number(mOptions.pause), "--give-up", number(mOptions.giveUp)};
    if (mOptions.slow)
        a.push_back("--slow");
    if (mOptions.balanceWatch)
        a.push_back("--balance");
    for (const WalkTarget& t : mOptions.targets)
        a.insert(a.end(), {"--target", number(t.x), number(t.y), number(t.direction)});
    mOutputPath = mRun.workspace().path(AgentSquad::name(walker) + ".out");
    if (!mRun.join({walker}))
        return false;
    // Counted from when the walker is seen on the field, so follow() does not start while it still
    // drops from the beam.
    mRun.sleep(kSettleAfterJoin);
    return true;
}

// Reads from the byte offset where the last call stopped; binary mode keeps that offset equal to
// the bytes read. Text after the last line break waits in mPartialLine: "WALK 0\nARR" returns
// "WALK 0" and keeps "ARR" for the next call. A file that cannot be opened gives no lines, and a
// later call tries again.
std::vector<std::string> WalkCourse::newLines() {
    std::vector<std::string> lines;
    std::ifstream in(mOutputPath, std::ios::binary);
    if (!in)
        return lines;
    in.seekg(static_cast<std::streamoff>(mOutputRead));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mOutputRead += chunk.size();
    mPartialLine += chunk;
    std::size_t end;
    while ((end = mPartialLine.find('\n')) != std::string::npos) {
        lines.push_back(mPartialLine.substr(0, end));
        mPartialLine.erase(0, end + 1);
    }
    return lines;
}

std::vector<WalkLeg> WalkCourse::follow(double seconds, const std::function<void(const GroundTruth&)>& watch) {
    MonitorClient& monitor = mRun.monitor();
    std::vector<WalkLeg> legs;
    monitor.setPlayMode("PlayOn");
    const double startTime = monitor.latest().gameTime;
    // The walker's torso as the monitor showed it, one line per message (game time, x, y, z,
    // heading, up, forward lean, left lean), for laying the agent's belief beside it when tuning.
    std::ofstream truthLog(mRun.workspace().path("walker.truth"));
    // Down until the robot has stood upright for kStoodBeforeNextFall: a fall counts once.
    bool down = false;
    double upSince = -1;
    bool measuring = false;
    double measureAt = 0;
    // The last leg's report is not enough: the loop goes on until its end pose has been dealt with
    // too.
    const auto finished = [&] {
        return legs.size() == mOptions.targets.size() && legs.back().reported && !measuring;
    };
    while (!finished()) {
        const std::optional<GroundTruth> truth = monitor.waitMessages(1, std::chrono::seconds(2));
        if (!truth) {
            mRun.result().fail("the monitor stream stopped");
            break;
        }
        if (watch)
            watch(*truth);
        const RobotTruth* me = truth->robot(Side::Left, mOptions.unum);
        if (me) {
            truthLog << truth->gameTime << ' ' << me->torso.x() << ' ' << me->torso.y() << ' ' << me->torso.z() << ' '
                     << me->heading << ' ' << me->upZ << ' ' << leanOf(*me).first << ' ' << leanOf(*me).second
                     << '\n';
            // Only the step from up to down counts. The fall goes to the newest leg, also while
            // the robot stands after that walk; before the first walk it counts in mFalls alone.
            if (!me->isUp() && !down) {
                ++mFalls;
                if (!legs.empty())
                    ++legs.back().falls;
                mRun.log("the walker fell at game time " + number(truth->gameTime));
                down = true;
            }
            if (!me->isUp()) {
                // Sinking back restarts the upright time. Up at 10.0, down at 10.6 and up again at
                // 11.0 is still the same fall, and a new one can count from 12.0.
                upSince = -1;
            } else if (down) {
                if (upSince < 0)
                    upSince = truth->gameTime;
                if (truth->gameTime - upSince >= kStoodBeforeNextFall)
                    down = false;
            }
            // Drift is not counted in the standing time after a report, so swaying at the target
            // does not add to it.
            if (!legs.empty() && !legs.back().end && !measuring)
                legs.back().lateralDrift = std::max(
                    legs.back().lateralDrift,
                    fromLine(me->torso, legs.back().start,
                             Vec3(legs.back().target.x, legs.back().target.y, 0)));
        }
        // The pose goes to the newest leg, so the walker's pause must outlast
        // kStandBeforeMeasuring; otherwise the next WALK line adds a leg first. If the robot is
        // not in this message, the leg stays without an end and its errors are empty.
        if (measuring && truth->gameTime >= measureAt) {
            if (me)
                legs.back().end = *me;
            measuring = false;
        }
        for (const std::string& line : newLines()) {
            std::istringstream words(line);
            std::string kind;
            int index = -1;
            words >> kind >> index;
            // A line of a single word leaves index at -1 and is skipped, as is an index beyond the
            // targets, which could not be looked up below.
            if (index < 0 || index >= static_cast<int>(mOptions.targets.size()))
                continue;
            if (kind == "WALK") {
                WalkLeg leg;
                leg.index = index;
                leg.target = mOptions.targets[static_cast<std::size_t>(index)];
                leg.start = me ? me->torso : Vec3();
                leg.startGameTime = truth->gameTime;
                legs.push_back(leg);
            } else if ((kind == "ARRIVED" || kind == "GAVEUP") && !legs.empty() && legs.back().index == index) {
                legs.back().reported = true;
                legs.back().arrived = kind == "ARRIVED";
                // Times are those of the monitor message at which the line was read, not the
                // agent's own clock. WALK read at 12.0 and ARRIVED at 22.0 give 10 s, and the pose
                // is taken from the first message at 23.0 or later.
                legs.back().seconds = truth->gameTime - legs.back().startGameTime;
                measureAt = truth->gameTime + kStandBeforeMeasuring;
                measuring = true;
            }
        }
        // The limit counts game time, so a server running slower than real time does not use it up
        // sooner. A pose still waited for is given up.
        if (truth->gameTime - startTime > seconds) {
            measuring = false;
            if (!legs.empty() && !legs.back().end)
                legs.back().seconds = truth->gameTime - legs.back().startGameTime;
            break;
        }
        // An ended walker writes no more reports, so waiting on would only run into the time
        // limit.
        if (!mRun.checkAgentsRunning())
            break;
    }
    return legs;
}

}  // namespace field
