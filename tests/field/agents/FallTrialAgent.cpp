// qor-fall-trial: trial tooling for the falls and get-ups, not part of the shipped agent. It joins
// and beams like the player, stands in "squat" and runs the balance watch every cycle as the player
// does (the watch's action wins when it has one). With --drop left|right it dives to that side
// with task::Fall once --drop-at seconds have passed since it joined, holds the lying pose with
// task::KeepFall for --hold seconds, and then leaves the robot to the watch, which gets it up.
//
// Every change of the confirmed posture and of the record the watch plays is printed on standard
// output as "[fall-trial] TIME state N plays RECORD game GAMETIME" (TIME the server's clock), so that
// a trial can time the reactions against the monitor's ground truth; every cycle in which the watch
// suspects a fall, what it read, as "[fall-trial] TIME suspects N angles ...". With --play RECORD it
// plays that keyframe chain once --play-at seconds have passed since it joined (a fall record that
// brings the robot down), and then leaves the robot to the watch; "--play A,B" plays A and then B.
// With "--play-at-game T" it plays them instead once the game is on and the game time has reached T
// seconds: two trial agents given the same T fall in the same cycle, whenever each joined.
//
// With "--walk X Y DIR" (given once per place, field frame of the own side, metres and degrees) it
// stands until the game is on and its game time has reached --walk-from seconds, then walks to
// those places in turn, round and round, standing --pause seconds before each. It walks as the
// player does (soccer::Player::goTo: the balance watch first, its reaction wins and empties the
// walk's queue) and prints "[fall-trial] TIME walk I X Y DIR game GAMETIME" when a walk starts and
// "[fall-trial] TIME arrived I game GAMETIME" (or "gave-up I" after --give-up seconds) when it ends.
// With "--trip-after S" each walk stumbles once, S seconds after it started: for 0.35 s both hips
// and ankles bend forward on top of what the walk sends, as when a foot catches on something, and the robot falls forward with its legs in the walk's posture; it prints
// "[fall-trial] TIME trip I game GAMETIME". With "--trip-toward back" the hips and ankles bend the
// other way instead and the robot falls backward, as when it walks into another robot or the ball
// under its heel. The walk then goes on as the player's would, the balance watch first.
// With "--stall RECORD:CYCLES[:JOINTS]" the joints (perceptor names, comma-separated; all joints
// when none are named) stand still for the first CYCLES cycles of every play of the keyframe record
// RECORD, and then go on as the record asks: a motion that starts a cycle or two late, as when a
// hand catches on the ground; "[fall-trial] TIME stall RECORD" is printed when it happens. With
// "--stall-plays N" only the first N plays of RECORD stall (a chance slip that the next rise need not
// meet again); by default every play does.
// All other options are the agent's own (see --help).

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "TrialAgentRun.h"
#include "controller/FixedAngleTrace.h"
#include "core/ExceptionText.h"
#include "core/action/Actions.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/serversetting/TPlayMode.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Humanoid.h"
#include "soccer/TeamPlayer.h"
#include "task/Fall.h"
#include "task/KeepBalance.h"
#include "task/KeepFall.h"
#include "task/KeyframeTask.h"

namespace {

/** A place to walk to and the direction to face there. */
struct WalkGoal {
    float x, y, direction;
};

struct TrialOptions {
    task::Direction dropSide = task::DIR_NULL;
    float dropAt = 5;
    float hold = 1;
    /** Keyframe chains played one after another. */
    std::vector<std::string> play;
    float playAt = 5;
    /** Game time (in play) from which the chains play instead of playAt; negative: playAt counts. */
    float playAtGame = -1;
    /** Places walked to in turn once the game is on; none: the robot only stands. */
    std::vector<WalkGoal> walk;
    /** Seconds of standing before each walk. */
    float pause = 2;
    /** A walk not done after this many seconds is given up. */
    float giveUp = 40;
    /** Game time before which it stands even in PlayOn. */
    float walkFrom = 0;
    /** Seconds into each walk at which it stumbles; negative: never. */
    float tripAfter = -1;
    /** The stumble's joint speed: positive bends forward, negative backward. */
    float tripSpeed = 5.0f;
    /** The record whose first cycles stall, how many, and the joints' perceptor names (empty: all). */
    std::string stallRecord;
    int stallCycles = 0;
    std::string stallJoints;
    /** How many plays of the stall record stall, from the first; negative: every play. */
    int stallPlays = -1;
};

class FallTrialPlayer : public soccer::TeamPlayer {
public:
    explicit FallTrialPlayer(const TrialOptions& options) : mOptions(options) {}

    boost::shared_ptr<action::Action> think() override {
        const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
        actions->add(headCommand());
        actions->add(body());
        report();
        return actions;
    }

private:
    boost::shared_ptr<action::Action> body() {
        const float now = core::WorldModel::GetSingleton().newest().mTime.mNow;
        if (mJoinedAt < 0)
            mJoinedAt = now;
        if (!mOptions.walk.empty())
            return walkOrStand(now);
        if (mOptions.dropSide != task::DIR_NULL && !mDropped && now - mJoinedAt >= mOptions.dropAt) {
            mDropped = true;
            mTask.clear();
            mTask.append(boost::make_shared<task::Fall>(&mTask, mOptions.dropSide));
            std::cout << "[fall-trial] " << now << " drop "
                      << (mOptions.dropSide == task::DIR_LEFT ? "left" : "right") << std::endl;
        }
        controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
        if (mNextPlay < mOptions.play.size() && now >= mPlayUntil && isTimeToPlay(now)) {
            mPlaying = mOptions.play[mNextPlay++];
            mPlayUntil = now + keyframes.calTaskTime(mPlaying);
            std::cout << "[fall-trial] " << now << " play " << mPlaying << std::endl;
        }
        if (now < mPlayUntil) {
            task::KeepBalance::updateState();
            return keyframes.controlPreferThan(mPlaying, "*");
        }
        if (mNoWatch && mPlayUntil > 0)
            return keyframes.continueTask();
        if (mTask.getSubTaskCount() > 0) {
            // The dive, then the hold of the lying pose for a while, as the goalkeeper does.
            task::KeepBalance::updateState();
            const auto first = mTask.getFirstSubTask();
            if (dynamic_cast<task::Fall*>(first.get()) && first->isDone()) {
                mTask.clear();
                mTask.append(boost::make_shared<task::KeepFall>(&mTask, mOptions.dropSide));
                mHoldUntil = now + mOptions.hold;
                std::cout << "[fall-trial] " << now << " hold" << std::endl;
            }
            if (dynamic_cast<task::KeepFall*>(mTask.getFirstSubTask().get()) && now >= mHoldUntil) {
                mTask.clear();
                std::cout << "[fall-trial] " << now << " released" << std::endl;
            } else {
                return mTask.perform();
            }
        }
        return standWatched();
    }

    /** Whether --play-at (or --play-at-game) has come. */
    bool isTimeToPlay(float now) const {
        if (mOptions.playAtGame < 0)
            return now - mJoinedAt >= mOptions.playAt;
        const perception::GameState& game = core::WorldModel::GetSingleton().newest().mGameState;
        return game.mPlayMode == serversetting::PlayOn && game.mGameTime >= mOptions.playAtGame;
    }

    /** Stands in "squat" unless the balance watch acts. */
    boost::shared_ptr<action::Action> standWatched() {
        const boost::shared_ptr<action::Action> balance = mKeepBalance.perform();
        if (balance) {
            stall(*balance);
            return balance;
        }
        return holdSquat();
    }

    /** The joint action inside act, or null. */
    static action::JointAction* jointsOf(action::Action& act) {
        auto* joints = dynamic_cast<action::JointAction*>(&act);
        if (const auto* actions = dynamic_cast<const action::Actions*>(&act))
            for (const auto& part : actions->getActions())
                if (!joints)
                    joints = dynamic_cast<action::JointAction*>(part.get());
        return joints;
    }

    /** Holds the --stall joints still in the first cycles of the --stall record. */
    void stall(action::Action& act) {
        if (mOptions.stallCycles <= 0)
            return;
        const controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
        if (keyframes.mCurrentTaskName != mOptions.stallRecord) {
            mStalledCycles = -1;
            return;
        }
        if (mStalledCycles < 0) {
            mStalledCycles = 0;
            if (mOptions.stallPlays >= 0 && mStalledPlays >= mOptions.stallPlays) {
                // Past the plays that stall: this play goes on as the record asks.
                mStalledCycles = mOptions.stallCycles;
                return;
            }
            ++mStalledPlays;
            std::cout << "[fall-trial] " << core::WorldModel::GetSingleton().newest().mTime.mNow << " stall "
                      << mOptions.stallRecord << std::endl;
        }
        if (mStalledCycles >= mOptions.stallCycles)
            return;
        ++mStalledCycles;
        action::JointAction* joints = jointsOf(act);
        if (!joints)
            return;
        if (mStallJoints.empty()) {
            for (auto& speed : joints->mJointSpeeds)
                speed.second = 0;
        } else {
            for (const unsigned int id : mStallJoints)
                joints->mJointSpeeds[id] = 0;
        }
    }

    /** Cycles of the --stall record stalled so far; -1 while it does not play. */
    int mStalledCycles = -1;
    /** Plays of the --stall record that have stalled. */
    int mStalledPlays = 0;

    /** Before the game is on, and for --pause seconds before each walk, it stands; otherwise it walks. */
    boost::shared_ptr<action::Action> walkOrStand(float now) {
        const perception::GameState& game = core::WorldModel::GetSingleton().newest().mGameState;
        if (game.mPlayMode != serversetting::PlayOn || game.mGameTime < mOptions.walkFrom) {
            mStandSince = -1;
            return standWatched();
        }
        const WalkGoal& goal = mOptions.walk[mNextWalk % mOptions.walk.size()];
        if (!mWalking) {
            if (mStandSince < 0)
                mStandSince = now;
            if (now - mStandSince < mOptions.pause)
                return standWatched();
            mWalking = true;
            mWalkStart = now;
            std::cout << "[fall-trial] " << now << " walk " << mNextWalk << ' ' << goal.x << ' ' << goal.y
                      << ' ' << goal.direction << " game " << game.mGameTime << std::endl;
        }
        const boost::shared_ptr<action::Action> act =
            goTo(math::Vector2f(goal.x, goal.y), goal.direction, false, false);
        // While the watch acts, goTo has emptied the walk's queue: that is no arrival.
        const bool reacting = mKeepBalance.getSubTaskCount() > 0;
        const bool arrived = !reacting && mTask.getSubTaskCount() == 0;
        if (arrived || now - mWalkStart > mOptions.giveUp) {
            std::cout << "[fall-trial] " << now << (arrived ? " arrived " : " gave-up ") << mNextWalk
                      << " game " << game.mGameTime << std::endl;
            mTask.clear();
            mWalking = false;
            mStandSince = now;
            ++mNextWalk;
        }
        if (act && mOptions.tripAfter >= 0 && !reacting)
            trip(now, game.mGameTime, *act);
        return act ? act : holdSquat();
    }

    /** Adds the stumble to the walk's joint speeds once per walk, --trip-after seconds into it. */
    void trip(float now, float gameTime, action::Action& act) {
        const float into = now - mWalkStart;
        if (mTrippedWalk == mNextWalk || into < mOptions.tripAfter)
            return;
        if (into >= mOptions.tripAfter + kTripSeconds) {
            mTrippedWalk = mNextWalk;
            return;
        }
        if (mTripping != mNextWalk) {
            mTripping = mNextWalk;
            std::cout << "[fall-trial] " << now << " trip " << mNextWalk << " game " << gameTime << std::endl;
        }
        action::JointAction* joints = jointsOf(act);
        if (!joints)
            return;
        for (const unsigned int id : mTripJoints)
            joints->mJointSpeeds[id] += mOptions.tripSpeed;
    }

    /** How long the stumble bends hips and ankles, seconds. */
    static constexpr float kTripSeconds = 0.35f;
    /** The walk that has stumbled, and the one stumbling now. */
    std::size_t mTrippedWalk = static_cast<std::size_t>(-1);
    std::size_t mTripping = static_cast<std::size_t>(-1);
    /** Both hip pitches and ankle pitches, the joints the stumble bends. */
    const std::vector<unsigned int> mTripJoints = jointIds("llj3 rlj3 llj5 rlj5");

    void report() {
        const auto first = mKeepBalance.getFirstSubTask();
        const auto* keyframe = dynamic_cast<const task::KeyframeTask*>(first.get());
        const std::string plays = keyframe ? keyframe->getKeyframeTask() : "-";
        if (mVerbose) {
            const core::WorldModel& wm = core::WorldModel::GetSingleton();
            std::cout << "[fall-trial] cycle " << wm.newest().mTime.mNow << " candidate "
                      << task::KeepBalance::mPossibleState << " state " << task::KeepBalance::mCurrentState
                      << " plays " << plays << " left " << (first ? first->getRemainTime() : 0.0f)
                      << " angles " << wm.mBodyAngles[0] << ' ' << wm.mBodyAngles[1] << " keyframe "
                      << controller::FixedAngleTrace::GetSingleton().mCurrentTaskName << " joints";
            for (const unsigned int id : mWatchedJoints)
                std::cout << ' ' << wm.newest().mJointPerception.jointAng(id);
            std::cout << std::endl;
        }
        if (task::KeepBalance::mPossibleState != task::KeepBalance::PS_BALANCED && !mVerbose) {
            // What the watch reads while it suspects a fall, for judging its alarms afterwards.
            const core::WorldModel& wm = core::WorldModel::GetSingleton();
            const math::Vector3f gyro = wm.newestGyroRate();
            std::cout << "[fall-trial] " << wm.newest().mTime.mNow << " suspects "
                      << task::KeepBalance::mPossibleState << " angles " << wm.mBodyAngles[0] << ' '
                      << wm.mBodyAngles[1] << " gyro " << gyro.x() << ' ' << gyro.y() << " acc "
                      << wm.newestAcceleration().x() << ' ' << wm.newestAcceleration().y() << " vision "
                      << (wm.newest().mVision ? 1 : 0) << std::endl;
        }
        if (task::KeepBalance::mCurrentState == mReportedState && first == mReportedTask)
            return;
        mReportedState = task::KeepBalance::mCurrentState;
        mReportedTask = first;
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        std::cout << "[fall-trial] " << wm.newest().mTime.mNow << " state " << mReportedState << " plays "
                  << plays << " game " << wm.newest().mGameState.mGameTime << std::endl;
    }

    const TrialOptions mOptions;
    /** The --stall joints' ids; empty: all. */
    const std::vector<unsigned int> mStallJoints = jointIds(mOptions.stallJoints.c_str());
    /** Every cycle's posture and keyframe on standard output, for tuning by hand. */
    const bool mVerbose = std::getenv("QOR_FALL_TRIAL_VERBOSE") != nullptr;
    /** Printed with the verbose lines: the joints named in QOR_FALL_TRIAL_JOINTS, by default the right
     * shoulder pitch and roll and the left hip pitch, knee and ankle pitch. */
    const std::vector<unsigned int> mWatchedJoints = watchedJoints();

    static std::vector<unsigned int> watchedJoints() {
        const char* const names = std::getenv("QOR_FALL_TRIAL_JOINTS");
        return jointIds(names ? names : "raj1 raj2 llj3 llj4 llj5");
    }
    /** The ids of the joints named in names (perceptor names, blank-separated); unknown names are left out. */
    static std::vector<unsigned int> jointIds(const char* names) {
        std::vector<unsigned int> ids;
        const auto* humanoid = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
        std::istringstream list(names);
        std::string name;
        while (list >> name)
            if (humanoid && humanoid->getJointSensorId(name) >= 0)
                ids.push_back(static_cast<unsigned int>(humanoid->getJointSensorId(name)));
        return ids;
    }
    float mJoinedAt = -1;
    std::size_t mNextWalk = 0;
    bool mWalking = false;
    float mStandSince = -1;
    float mWalkStart = 0;
    bool mDropped = false;
    float mHoldUntil = 0;
    float mPlayUntil = -1;
    std::size_t mNextPlay = 0;
    std::string mPlaying;
    /** After the played chains, hold their last pose instead of running the watch (for tuning by hand). */
    const bool mNoWatch = std::getenv("QOR_FALL_TRIAL_NO_WATCH") != nullptr;
    int mReportedState = -1;
    task::Task::ConstTaskPtr mReportedTask;
};

/** Reads the three numbers after args[i] (a --walk) into goal; false when they are not all numbers. */
bool readWalkGoal(const std::vector<const char*>& args, std::size_t i, WalkGoal& goal) {
    if (i + 3 >= args.size())
        return false;
    float values[3];
    for (std::size_t k = 0; k < 3; ++k) {
        char* end = nullptr;
        values[k] = std::strtof(args[i + 1 + k], &end);
        if (end == args[i + 1 + k] || *end != '\0' || !std::isfinite(values[k]))
            return false;
    }
    goal = WalkGoal{values[0], values[1], values[2]};
    return true;
}

/** Takes the trial's own options out of argv; false with a message on a bad one. */
bool takeTrialOptions(std::vector<const char*>& args, TrialOptions& options) {
    for (std::size_t i = 1; i < args.size();) {
        const std::string name = args[i];
        if (name == "--walk") {
            WalkGoal goal{};
            if (!readWalkGoal(args, i, goal)) {
                std::cerr << "[ERROR] --walk takes three numbers: X Y DIR" << std::endl;
                return false;
            }
            options.walk.push_back(goal);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 4);
            continue;
        }
        if (name == "--stall") {
            const std::string value = i + 1 < args.size() ? args[i + 1] : "";
            const std::size_t colon = value.find(':');
            const std::size_t second = colon == std::string::npos ? colon : value.find(':', colon + 1);
            const std::string cycles =
                colon == std::string::npos ? "" : value.substr(colon + 1, second == std::string::npos ? second : second - colon - 1);
            char* end = nullptr;
            const long count = cycles.empty() ? 0 : std::strtol(cycles.c_str(), &end, 10);
            if (colon == 0 || count <= 0 || *end != '\0') {
                std::cerr << "[ERROR] --stall takes RECORD:CYCLES[:JOINTS]" << std::endl;
                return false;
            }
            options.stallRecord = value.substr(0, colon);
            options.stallCycles = static_cast<int>(count);
            if (second != std::string::npos) {
                options.stallJoints = value.substr(second + 1);
                std::replace(options.stallJoints.begin(), options.stallJoints.end(), ',', ' ');
            }
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (name == "--stall-plays") {
            const std::string value = i + 1 < args.size() ? args[i + 1] : "";
            char* end = nullptr;
            const long plays = value.empty() ? -1 : std::strtol(value.c_str(), &end, 10);
            if (plays < 1 || *end != '\0') {
                std::cerr << "[ERROR] --stall-plays takes a count of at least 1" << std::endl;
                return false;
            }
            options.stallPlays = static_cast<int>(plays);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (name == "--trip-toward") {
            const std::string value = i + 1 < args.size() ? args[i + 1] : "";
            if (value != "forward" && value != "back") {
                std::cerr << "[ERROR] --trip-toward takes forward or back" << std::endl;
                return false;
            }
            options.tripSpeed = value == "forward" ? 5.0f : -5.0f;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (name != "--drop" && name != "--drop-at" && name != "--hold" && name != "--play" &&
            name != "--play-at" && name != "--play-at-game" && name != "--pause" && name != "--give-up" && name != "--walk-from" &&
            name != "--trip-after") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::cerr << "[ERROR] " << name << " needs a value" << std::endl;
            return false;
        }
        const std::string value = args[i + 1];
        if (name == "--drop") {
            if (value != "left" && value != "right") {
                std::cerr << "[ERROR] --drop takes left or right" << std::endl;
                return false;
            }
            options.dropSide = value == "left" ? task::DIR_LEFT : task::DIR_RIGHT;
        } else if (name == "--play") {
            std::size_t from = 0;
            while (from <= value.size()) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                options.play.push_back(value.substr(from, comma - from));
                from = comma + 1;
            }
        } else {
            char* end = nullptr;
            const float seconds = std::strtof(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(seconds >= 0)) {
                std::cerr << "[ERROR] " << name << " takes seconds" << std::endl;
                return false;
            }
            (name == "--drop-at"     ? options.dropAt
             : name == "--hold"      ? options.hold
             : name == "--pause"     ? options.pause
             : name == "--give-up"   ? options.giveUp
             : name == "--walk-from"  ? options.walkFrom
             : name == "--trip-after" ? options.tripAfter
             : name == "--play-at-game" ? options.playAtGame
                                      : options.playAt) = seconds;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<const char*> args(argv, argv + argc);
    TrialOptions options;
    if (!takeTrialOptions(args, options))
        return 2;
    return trialagent::runTrialAgent<FallTrialPlayer>(args, options);
}
