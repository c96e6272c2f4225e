// qor-fall-trial: trial tooling for the falls and get-ups, not part of the shipped agent. It joins
// and beams like the player, stands in "squat" and runs the balance watch every cycle as the player
// does (the watch's action wins when it has one). With --drop left|right it dives to that side
// with task::Fall once --drop-at seconds have passed since it joined, holds the lying pose with
// task::KeepFall for --hold seconds, and then leaves the robot to the watch, which gets it up.
//
// Every change of the confirmed posture and of the record the watch plays is printed on standard
// output as "[fall-trial] TIME state N plays RECORD", so that a trial script can time the reactions
// against the monitor's ground truth. All other options are the agent's own (see --help).

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/ExceptionText.h"
#include "core/action/Actions.h"
#include "core/configuration/Configuration.h"
#include "core/worldmodel/WorldModel.h"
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
        if (task::KeepBalance::mCurrentState == mReportedState && first == mReportedTask)
            return;
        mReportedState = task::KeepBalance::mCurrentState;
        mReportedTask = first;
        std::cout << "[fall-trial] " << core::WorldModel::GetSingleton().newest().mTime.mNow << " state "
                  << mReportedState << " plays " << plays << std::endl;
    }

    const TrialOptions mOptions;
    task::KeepBalance mKeepBalance;
    float mJoinedAt = -1;
    bool mDropped = false;
    float mHoldUntil = 0;
    int mReportedState = -1;
    task::Task::ConstTaskPtr mReportedTask;
};

/** Takes the trial's own options out of argv; false with a message on a bad one. */
bool takeTrialOptions(std::vector<const char*>& args, TrialOptions& options) {
    for (std::size_t i = 1; i < args.size();) {
        const std::string name = args[i];
        if (name != "--drop" && name != "--drop-at" && name != "--hold") {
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
        } else {
            char* end = nullptr;
            const float seconds = std::strtof(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(seconds >= 0)) {
                std::cerr << "[ERROR] " << name << " takes seconds" << std::endl;
                return false;
            }
            (name == "--drop-at" ? options.dropAt : options.hold) = seconds;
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
    try {
        configuration::Configuration& config = configuration::Configuration::GetSingleton();
        if (!config.init(static_cast<int>(args.size()), args.data()))
            return 2;
        FallTrialPlayer player(options);
        if (!player.init()) {
            std::cerr << "[ERROR] the trial agent could not join the game" << std::endl;
            return 1;
        }
        player.runMultiThreads();
        player.done();
        return 0;
    } catch (...) {
        std::cerr << "[ERROR] " << core::currentExceptionText() << std::endl;
        return 1;
    }
}
