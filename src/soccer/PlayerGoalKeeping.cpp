// The goalkeeper's save logic on the player: reading the shot (SavePrediction), choosing by
// posture (SaveDecision) and carrying the choice out on the motion queue and the balance watch.

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/Robot.h"
#include "robot/humanoid/Humanoid.h"
#include "soccer/Player.h"
#include "soccer/SaveDecision.h"
#include "task/Fall.h"
#include "task/KeepBalance.h"
#include "task/KeepFall.h"
#include "task/Walk.h"

namespace soccer {

namespace {

/** How far ahead the keeper reads the ball: 65 cycles, 1.3 s. */
constexpr int kSaveHorizon = 65;

/** The lying pose a dive ends in, and how near (degrees) the joints must be to it. */
const char* const kDivePose = "pituipq";
constexpr float kDivePoseTolerance = 7.0f;

float footLength() {
    const auto* humanoid = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
    return humanoid ? humanoid->getFootSize()[1] : 0.0f;
}

}  // namespace

int Player::updateGoalKeeperState() {
    task::KeepBalance::updateState();
    return task::KeepBalance::mCurrentState;
}

bool Player::isBallWillInAfterNSteps(int n) {
    return mSavePrediction.isBallWillInAfterNSteps(core::WorldModel::GetSingleton(), n);
}

bool Player::isBallWillCrossMeAfterNStps(int n) {
    return mSavePrediction.isBallWillCrossMeAfterNStps(core::WorldModel::GetSingleton(), n, footLength());
}

task::Direction Player::calFallDirection(int n) {
    return mSavePrediction.calFallDirection(core::WorldModel::GetSingleton(), n, footLength());
}

task::Direction Player::calFallDirection() {
    return mSavePrediction.calFallDirection(core::WorldModel::GetSingleton(), footLength());
}

bool Player::isGoal() {
    return mSavePrediction.isGoal(core::WorldModel::GetSingleton(), footLength());
}

boost::shared_ptr<action::Action> Player::keepGoal() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const bool willIn = isBallWillInAfterNSteps(kSaveHorizon);
    const int state = updateGoalKeeperState();

    // A dive or any other task at the head of the queue runs on; a walk or a hold gives way to a
    // fresh decision. The queue is performed at most once in a cycle: a task performed here and
    // performed again below would run two steps in one cycle.
    bool performed = false;
    boost::shared_ptr<action::Action> queued;
    {
        const task::Task::TaskPtr head = mTask.getFirstSubTask();
        if (head && !boost::dynamic_pointer_cast<task::Walk>(head) &&
            !boost::dynamic_pointer_cast<task::KeepFall>(head)) {
            queued = mTask.perform();
            if (queued)
                return queued;
            performed = true;
        }
    }

    const task::Task::TaskPtr head = mTask.getFirstSubTask();
    SaveDecision::Inputs in;
    in.state = state;
    in.willCross = isBallWillCrossMeAfterNStps(kSaveHorizon);
    in.toGoal = willIn && wm.isBallToOurGoal();
    in.headIsFall = static_cast<bool>(boost::dynamic_pointer_cast<task::Fall>(head));
    in.headIsKeepFall = static_cast<bool>(boost::dynamic_pointer_cast<task::KeepFall>(head));
    in.cameraHeight = wm.mMyVisionPos.z();
    in.divePoseReached = controller::FixedAngleTrace::GetSingleton().isPoseReached(kDivePose, kDivePoseTolerance);
    in.fallDirection = calFallDirection(kSaveHorizon);
    in.ballAhead = wm.getBallPosToBone().y();
    in.ballSpeed = math::Vector2f(wm.mBallVel.x(), wm.mBallVel.y()).length();
    in.downSide = SaveDecision::downSide(state, mLastDiveSide, wm.mBodyAngles[1]);
    in.watchBusy = mKeepBalance.getSubTaskCount() > 0;

    // Standing up again after a dive: the next hold takes the side of the next dive.
    if (state == task::KeepBalance::PS_BALANCED && !in.headIsFall && in.cameraHeight > SaveDecision::kDiveMinHeight)
        mLastDiveSide = task::DIR_NULL;

    const SaveDecision decision = SaveDecision::decide(in);
    switch (decision.move) {
    case SaveDecision::KEEP_BALANCE:
        return mKeepBalance.perform();
    case SaveDecision::CLEAR_THEN_KEEP_BALANCE:
        mTask.clear();
        mLastDiveSide = task::DIR_NULL;
        return mKeepBalance.perform();
    case SaveDecision::PERFORM_QUEUE:
        return performed ? queued : mTask.perform();
    case SaveDecision::HOLD:
        mTask.clear();
        mTask.append(boost::make_shared<task::KeepFall>(&mTask, decision.side));
        return performed ? boost::shared_ptr<action::Action>() : mTask.perform();
    case SaveDecision::DIVE:
        mTask.clear();
        mTask.append(boost::make_shared<task::Fall>(&mTask, decision.side));
        mLastDiveSide = decision.side;
        return performed ? boost::shared_ptr<action::Action>() : mTask.perform();
    case SaveDecision::NOTHING:
        break;
    }
    return boost::shared_ptr<action::Action>();
}

}  // namespace soccer
