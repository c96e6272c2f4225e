// qor-walk-trial: a trial agent for the walks, not part of the shipped agent. It joins like the
// player, beams to a given place, stands, and once the game is on walks with task::Walk (or
// task::WalkSlow) to each target of its command line in turn, standing a while at each. It prints
// one line when it starts a target and one when the walk says it is done, never per cycle (with
// QOR_WALK_TRIAL_VERBOSE set, also one line per step the walk plans: "STEP ..."). With no target it
// is a bystander: it stands in "squat" and keeps its bodies awake, so that a robot the trainer
// moves lands (or topples) where it is put instead of hovering there.
//
//   WALK i X Y DIR t=GAMETIME
//   ARRIVED i t=GAMETIME belief X Y DIR      (or GAVEUP i ... when the target took too long)
//
// Usage: qor-walk-trial [agent options] --beam X Y DIR [--slow] [--balance] [--stand S] [--pause S]
//        [--give-up S] --target X Y DIR [--target X Y DIR ...]
// --balance runs the balance watch every cycle of the game, as the player does before every walk:
// a fall is met with a controlled fall and a get-up ("FALL t=..." and "STOOD t=..." lines), then
// the walk to the same target starts again.
// Agent options are the player's (-p PORT, -t TEAM, -u UNUM, ...). Field frame of the own side,
// metres and degrees (0 faces the opponent goal).
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "BodyWaker.h"
#include "TrialAgentRun.h"
#include "core/CurrentHumanoid.h"
#include "core/ExceptionText.h"
#include "core/action/Actions.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "soccer/TeamPlayer.h"
#include "task/KeepBalance.h"
#include "task/Step.h"
#include "task/Walk.h"
#include "task/WalkSlow.h"

namespace {

struct Target {
    float x, y, direction;
};

struct TrialOptions {
    Target beam{-6, 0, 0};
    std::vector<Target> targets;
    bool slow = false;
    /** Seconds to stand after the game is on before the first walk, and after each arrival. */
    float stand = 2;
    float pause = 3;
    /** A target not reached in this many seconds is given up. */
    float giveUp = 60;
    /** Run the balance watch every cycle of PlayOn, with its falls and get-ups, as the player does. */
    bool balanceWatch = false;
};

class WalkTrialPlayer : public soccer::TeamPlayer {
public:
    explicit WalkTrialPlayer(TrialOptions options) : mOptions(std::move(options)) {}

    bool init() override {
        if (!soccer::Player::init())
            return false;
        if (!waitForUniformNumber())
            return false;
        const Target& b = mOptions.beam;
        return perform(beamAndInit(math::Vector3f(b.x, b.y, b.direction)));
    }

    boost::shared_ptr<action::Action> think() override {
        const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
        actions->add(headCommand());
        actions->add(body());
        return actions;
    }

private:
    boost::shared_ptr<action::Action> body() {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const float now = wm.newest().mTime.mNow;
        if (mVerbose && mLastThink > 0 && now - mLastThink > 0.03f)
            std::cout << "GAP t=" << now << " missed " << (now - mLastThink) / 0.02f - 1 << " cycles" << std::endl;
        mLastThink = now;
        if (wm.newest().mGameState.mPlayMode != serversetting::PlayOn || mNext > mOptions.targets.size()) {
            mStandSince = -1;
            return standStill();
        }
        // The balance watch as the player asks it before every walk: its reaction wins and empties
        // the queue; once the robot stands again the walk to the same target starts afresh.
        if (mOptions.balanceWatch) {
            if (const boost::shared_ptr<action::Action> reaction = mKeepBalance.perform()) {
                if (!mRecovering)
                    std::cout << "FALL t=" << now << " posture " << task::KeepBalance::mCurrentState << std::endl;
                mTask.clear();
                mRecovering = true;
                return reaction;
            }
            if (mRecovering) {
                mRecovering = false;
                std::cout << "STOOD t=" << now << std::endl;
                if (mWalking)
                    appendWalk();
            }
        }
        if (!mWalking) {
            if (mStandSince < 0)
                mStandSince = now;
            const float wait = mNext == 0 ? mOptions.stand : mOptions.pause;
            if (now - mStandSince < wait || mNext >= mOptions.targets.size())
                return standStill();
            startWalk(now);
        }
        const boost::shared_ptr<action::Action> act = mTask.perform();
        if (mEveryCycle)
            reportCycle();
        if (mVerbose) {
            if (const auto joints = boost::dynamic_pointer_cast<const action::JointAction>(act))
                for (const auto& [id, speed] : joints->mJointSpeeds)
                    if (std::fabs(speed) > mFastest) {
                        mFastest = std::fabs(speed);
                        mFastestJoint = id;
                    }
            reportNewStep(now);
        }
        const bool done = mTask.getSubTaskCount() == 0;
        const bool late = now - mWalkStart > mOptions.giveUp;
        if (done || late) {
            std::cout << (done ? "ARRIVED " : "GAVEUP ") << mNext << " t=" << now << " belief " << wm.mMyPos.x()
                      << ' ' << wm.mMyPos.y() << ' ' << wm.mMyBodyDirection << std::endl;
            mTask.clear();
            mWalking = false;
            mStandSince = now;
            ++mNext;
        }
        return act ? act : holdSquat();
    }

    /** Stands in "squat"; a bystander also keeps its bodies awake (a walker's stance stays as it was). */
    boost::shared_ptr<action::Action> standStill() {
        return mOptions.targets.empty() ? mWaker.wake(holdSquat()) : holdSquat();
    }

    void startWalk(float now) {
        const Target& t = mOptions.targets[mNext];
        appendWalk();
        std::cout << "WALK " << mNext << ' ' << t.x << ' ' << t.y << ' ' << t.direction << " t=" << now << std::endl;
        mWalking = true;
        mWalkStart = now;
    }

    /** Queues the walk to the present target, as the player's goTo builds it. */
    void appendWalk() {
        const Target& t = mOptions.targets[mNext];
        const math::Vector2f target(t.x, t.y);
        if (mOptions.slow)
            mTask.append(boost::make_shared<task::WalkSlow>(target, t.direction, false, nullptr));
        else
            mTask.append(boost::make_shared<task::Walk>(target, t.direction, false, false, false,
                                                        math::Vector3f(0.01f, 0.01f, 3), 0, false, false, nullptr));
    }

    /**
     * One line per cycle: game time, the belief of the ground position and body direction, the
     * torso's direction in the body model, the support foot and whether the cycle saw.
     */
    void reportCycle() const {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const math::TransMatrix<float>& torso = wm.getBoneTrans(robot::humanoid::Humanoid::BODY);
        const float torsoDirection = math::atan2Deg(torso.rot()(1, 1), torso.rot()(0, 1));
        std::cout << "CYCLE g=" << wm.newest().mGameState.mGameTime << " pos " << wm.mMyPos.x() << ' '
                  << wm.mMyPos.y() << " dir " << wm.mMyBodyDirection << " torso " << torsoDirection << " support "
                  << (wm.mSupportFoot == robot::humanoid::Humanoid::LFOOT   ? 'L'
                      : wm.mSupportFoot == robot::humanoid::Humanoid::RFOOT ? 'R'
                                                                            : '-')
                  << (wm.newest().mVision ? " seen" : "") << std::endl;
    }

    /** One line per step the walk queues: which foot, size, turn, duration, lift, and the belief. */
    void reportNewStep(float now) {
        const task::Task::ConstTaskPtr walk = mTask.getFirstSubTask();
        if (!walk)
            return;
        if (walk->getSubTaskCount() == 0)
            return;
        const auto step = boost::dynamic_pointer_cast<const task::Step>(walk->getSubTasks().back());
        if (step && step.get() != mLastStep) {
            mLastStep = step.get();
            const core::WorldModel& wm = core::WorldModel::GetSingleton();
            std::cout << "STEP t=" << now << (step->isLeft() ? " L" : " R") << " size " << step->getSize().x() << ' '
                      << step->getSize().y() << " turn " << step->getTurn() << " period " << step->getStepPeriod()
                      << " lift " << step->getLiftHeight() << (step->isBigStep() ? " big" : "") << " poses "
                      << step->getSubTaskCount() << " at " << wm.mMyPos.x() << ' ' << wm.mMyPos.y() << ' '
                      << wm.mMyBodyDirection << " fastest before " << mFastest << " joint "
                      << (core::currentHumanoid() ? core::currentHumanoid()->getJointSensorName(mFastestJoint) : "?")
                      << std::endl;
            mFastest = 0;
        }
    }

    const bool mVerbose = std::getenv("QOR_WALK_TRIAL_VERBOSE") != nullptr;
    const bool mEveryCycle = mVerbose && std::string(std::getenv("QOR_WALK_TRIAL_VERBOSE")) == "cycle";
    const void* mLastStep = nullptr;
    float mLastThink = -1;
    float mFastest = 0;
    unsigned mFastestJoint = 0;
    TrialOptions mOptions;
    trialagent::BodyWaker mWaker;
    std::size_t mNext = 0;
    bool mWalking = false;
    /** The balance watch has reacted and not yet let go. */
    bool mRecovering = false;
    float mStandSince = -1;
    float mWalkStart = 0;
};

bool readTarget(int& i, int argc, char* argv[], Target& t) {
    if (i + 3 >= argc)
        return false;
    char* end = nullptr;
    float v[3];
    for (float& value : v) {
        value = std::strtof(argv[++i], &end);
        if (*end != '\0')
            return false;
    }
    t = Target{v[0], v[1], v[2]};
    return true;
}

bool readNumber(int& i, int argc, char* argv[], float& value) {
    if (i + 1 >= argc)
        return false;
    char* end = nullptr;
    value = std::strtof(argv[++i], &end);
    return *end == '\0';
}

}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    TrialOptions options;
    std::vector<char*> agentArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool ok = true;
        if (arg == "--beam")
            ok = readTarget(i, argc, argv, options.beam);
        else if (arg == "--target") {
            Target t{};
            ok = readTarget(i, argc, argv, t);
            options.targets.push_back(t);
        } else if (arg == "--slow")
            options.slow = true;
        else if (arg == "--balance")
            options.balanceWatch = true;
        else if (arg == "--stand")
            ok = readNumber(i, argc, argv, options.stand);
        else if (arg == "--pause")
            ok = readNumber(i, argc, argv, options.pause);
        else if (arg == "--give-up")
            ok = readNumber(i, argc, argv, options.giveUp);
        else
            agentArgs.push_back(argv[i]);
        if (!ok) {
            std::cerr << "[ERROR] " << arg << " needs numbers" << std::endl;
            return 2;
        }
    }
    return trialagent::runTrialAgent<WalkTrialPlayer>(agentArgs, options);
}
