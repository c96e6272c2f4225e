/*
 * Runs one trial agent and judges from the monitor's ground truth whether its robot stands or has
 * gone down. The waiting methods poll robot(), which fetches the latest truth, logs it and returns
 * this player's robot for the tilt and height tests. waitStanding and waitDown fail the run on a
 * timeout, while waitStandingAgain leaves that verdict to its caller.
 */
#include "field/lib/FallTrialSupport.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "field/lib/TrialRun.h"

namespace field {

namespace {

using Clock = std::chrono::steady_clock;

// Standing and down leave a gap between them: a robot tilted 50 degrees is neither, so one swaying
// there ends no wait.
constexpr double kStandingTilt = 30.0;
constexpr double kStandingHeight = 0.30;
constexpr double kDownTilt = 60.0;
constexpr double kUprightTilt = 45.0;
/** How long standing must hold to count. */
constexpr double kStandingHold = 1.0;
/** The monitor shows a new state every 40 ms. */
constexpr double kPoll = 0.04;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

const char* lyingName(Lying lying) {
    switch (lying) {
    case Lying::Up:
        return "up";
    case Lying::Back:
        return "back";
    case Lying::Front:
        return "front";
    case Lying::Left:
        return "left";
    case Lying::Right:
        return "right";
    }
    return "?";
}

double tiltDegrees(const RobotTruth& robot) {
    return std::acos(std::max(-1.0, std::min(1.0, robot.upZ))) * 180.0 / M_PI;
}

Lying lyingOn(const RobotTruth& robot) {
    if (tiltDegrees(robot) < kUprightTilt)
        return Lying::Up;
    // Column-major: entries 2 and 6 are the z of the torso's x (right) and y (forward) axes.
    const double right = robot.torsoMatrix[2];
    const double forward = robot.torsoMatrix[6];
    // The axis with the larger vertical part decides, and a tie goes to forward. With forward 0.9
    // and right 0.2 the chest points up, so the robot lies on its back.
    if (std::fabs(forward) >= std::fabs(right))
        return forward > 0 ? Lying::Back : Lying::Front;
    return right > 0 ? Lying::Left : Lying::Right;
}

bool isStanding(const RobotTruth& robot) {
    return tiltDegrees(robot) < kStandingTilt && robot.torso.z() > kStandingHeight;
}

FallTrialPlayer::FallTrialPlayer(TrialRun& run, const std::string& binary, std::vector<std::string> options,
                                 const std::string& team, int unum)
    : mRun(run), mPlayer{team, unum, std::string(), std::move(options)} {
    mSquad = std::make_unique<AgentSquad>(binary, run.workspace(), run.address());
    mSquad->launch(mPlayer);
    const bool first = team == kLeftTeam && unum == 1;
    // A log that can not be opened does not stop the trial: robot() checks the stream before
    // writing.
    mTruthLog.open(run.workspace().path(first ? "truth.txt" : "truth-" + AgentSquad::name(mPlayer) + ".txt"));
}

std::optional<RobotTruth> FallTrialPlayer::robot() {
    const GroundTruth truth = mRun.monitor().latest();
    const RobotTruth* robot = truth.robot(sideOfTeam(truth, mPlayer.team), mPlayer.unum);
    if (!robot)
        return std::nullopt;
    // Polling can meet the same monitor message twice; comparing sequence numbers keeps it to one
    // line in the log.
    if (mTruthLog && truth.sequence != mLoggedSequence) {
        mLoggedSequence = truth.sequence;
        mTruthLog << truth.sequence << ' ' << truth.gameTime << ' ' << robot->upZ << ' ' << robot->torso.z() << ' '
                  << robot->torsoMatrix[6] << '\n';
    }
    return *robot;
}

bool FallTrialPlayer::waitStanding(double timeoutSeconds) {
    if (!waitStandingAgain(timeoutSeconds)) {
        // Agents that have ended are reported first, as that may explain why nobody stood.
        for (const std::string& line : mSquad->endedAgents())
            mRun.result().fail(line);
        mRun.result().fail("the trial agent never stood for a second after joining");
        return false;
    }
    return true;
}

std::optional<double> FallTrialPlayer::waitDown(double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        const std::optional<RobotTruth> r = robot();
        if (r && tiltDegrees(*r) > kDownTilt)
            return secondsSince(start);
        mRun.sleep(kPoll);
    }
    mRun.result().fail("the robot did not go down");
    return std::nullopt;
}

// A missing robot counts as not standing and restarts the second. The limit is tested just while
// the robot is not standing, so a hold already begun may finish: with a limit of 10 and standing
// since 9.5, the result is 9.5, returned at about 10.5.
std::optional<double> FallTrialPlayer::waitStandingAgain(double limitSeconds) {
    const Clock::time_point start = Clock::now();
    std::optional<double> standingSince;
    while (true) {
        const double now = secondsSince(start);
        const std::optional<RobotTruth> r = robot();
        if (r && isStanding(*r)) {
            if (!standingSince)
                standingSince = now;
            if (now - *standingSince >= kStandingHold)
                return standingSince;
        } else {
            standingSince.reset();
            if (now > limitSeconds)
                return std::nullopt;
        }
        mRun.sleep(kPoll);
    }
}

std::vector<std::string> FallTrialPlayer::reportLines() const {
    std::vector<std::string> lines;
    std::ifstream in(mRun.workspace().path(AgentSquad::name(mPlayer) + ".out"));
    std::string line;
    // A file that can not be opened gives an empty list.
    while (std::getline(in, line))
        if (line.rfind("[fall-trial]", 0) == 0)
            lines.push_back(line);
    return lines;
}

}  // namespace field
