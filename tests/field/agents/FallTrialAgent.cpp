// qor-fall-trial: trial tooling for the falls and get-ups, not part of the shipped agent. It joins
// and beams like the player, stands in "squat" and runs the balance watch every cycle as the player
// does (the watch's action wins when it has one). With --drop left|right it dives to that side
// with task::Fall once --drop-at seconds have passed since it joined, holds the lying pose with
// task::KeepFall for --hold seconds, and then leaves the robot to the watch, which gets it up.
//
// Every change of the confirmed posture and of the record the watch plays is printed on standard
// output as "[fall-trial] TIME state N plays RECORD", so that a trial script can time the reactions
// against the monitor's ground truth. With --play RECORD it plays that keyframe chain once
// --play-at seconds have passed since it joined (a fall record that brings the robot down), and
// then leaves the robot to the watch; "--play A,B" plays A and then B. All other options are the agent's own (see --help).

#include <algorithm>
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
#include "core/configuration/Configuration.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Humanoid.h"
#include "soccer/TeamPlayer.h"
#include "task/Fall.h"
#include "task/KeepBalance.h"
#include "task/KeepFall.h"
#include "task/KeyframeTask.h"

namespace {

struct TrialOptions {
    task::Direction dropSide = task::DIR_NULL;
    float dropAt = 5;
    float hold = 1;
    /** Keyframe chains played one after another. */
    std::vector<std::string> play;
    float playAt = 5;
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
        if (mOptions.dropSide != task::DIR_NULL && !mDropped && now - mJoinedAt >= mOptions.dropAt) {
            mDropped = true;
            mTask.clear();
            mTask.append(boost::make_shared<task::Fall>(&mTask, mOptions.dropSide));
            std::cout << "[fall-trial] " << now << " drop " << (mOptions.dropSide == task::DIR_LEFT ? "left" : "right")
                      << std::endl;
        }
        controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
        if (mNextPlay < mOptions.play.size() && now >= mPlayUntil &&
            now - mJoinedAt >= mOptions.playAt) {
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
        const boost::shared_ptr<action::Action> balance = mKeepBalance.perform();
        if (balance)
            return balance;
        return holdSquat();
    }

    void report() {
        const auto first = mKeepBalance.getFirstSubTask();
        const auto* keyframe = dynamic_cast<const task::KeyframeTask*>(first.get());
        const std::string plays = keyframe ? keyframe->getKeyframeTask() : "-";
        if (mVerbose) {
            const core::WorldModel& wm = core::WorldModel::GetSingleton();
            std::cout << "[fall-trial] cycle " << wm.newest().mTime.mNow << " candidate "
                      << task::KeepBalance::mPossibleState << " state " << task::KeepBalance::mCurrentState
                      << " plays " << plays << " left " << (first ? first->getRemainTime() : 0.0f) << " angles "
                      << wm.mBodyAngles[0] << ' ' << wm.mBodyAngles[1] << " keyframe "
                      << controller::FixedAngleTrace::GetSingleton().mCurrentTaskName << " joints";
            for (const unsigned int id : mWatchedJoints)
                std::cout << ' ' << wm.newest().mJointPerception.jointAng(id);
            std::cout << std::endl;
        }
        if (task::KeepBalance::mCurrentState == mReportedState && first == mReportedTask)
            return;
        mReportedState = task::KeepBalance::mCurrentState;
        mReportedTask = first;
        std::cout << "[fall-trial] " << core::WorldModel::GetSingleton().newest().mTime.mNow << " state "
                  << mReportedState << " plays " << plays << std::endl;
    }

    const TrialOptions mOptions;
    /** Every cycle's posture and keyframe on standard output, for tuning by hand. */
    const bool mVerbose = std::getenv("QOR_FALL_TRIAL_VERBOSE") != nullptr;
    /** Printed with the verbose lines: the joints named in QOR_FALL_TRIAL_JOINTS, by default the right
     * shoulder pitch and roll and the left hip pitch, knee and ankle pitch. */
    const std::vector<unsigned int> mWatchedJoints = watchedJoints();

    static std::vector<unsigned int> watchedJoints() {
        std::vector<unsigned int> ids;
        const auto* humanoid = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
        const char* const names = std::getenv("QOR_FALL_TRIAL_JOINTS");
        std::istringstream list(names ? names : "raj1 raj2 llj3 llj4 llj5");
        std::string name;
        while (list >> name)
            if (humanoid && humanoid->getJointSensorId(name) >= 0)
                ids.push_back(static_cast<unsigned int>(humanoid->getJointSensorId(name)));
        return ids;
    }
    task::KeepBalance mKeepBalance;
    float mJoinedAt = -1;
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

/** Takes the trial's own options out of argv; false with a message on a bad one. */
bool takeTrialOptions(std::vector<const char*>& args, TrialOptions& options) {
    for (std::size_t i = 1; i < args.size();) {
        const std::string name = args[i];
        if (name != "--drop" && name != "--drop-at" && name != "--hold" && name != "--play" && name != "--play-at") {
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
            (name == "--drop-at" ? options.dropAt : name == "--hold" ? options.hold : options.playAt) = seconds;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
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
