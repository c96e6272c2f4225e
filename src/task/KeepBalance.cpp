#include "task/KeepBalance.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"
#include "task/GetUpFromDive.h"
#include "task/GetUpFromLie.h"
#include "task/LeftFallToDive.h"
#include "task/LeftFallToLie.h"
#include "task/RightFallToDive.h"
#include "task/RightFallToLie.h"

namespace task {

int KeepBalance::mCurrentState = PS_BALANCED;
int KeepBalance::mPossibleState = PS_BALANCED;
int KeepBalance::mLastPossibleState = PS_BALANCED;
float KeepBalance::mStateKeepingStartTime = 0;
float KeepBalance::mConfirmedStartTime = 0;
int KeepBalance::mFallTries = 0;

namespace {

bool isFallingState(int state) {
    return state == KeepBalance::PS_DIVING || state == KeepBalance::PS_LEFT_FALL ||
           state == KeepBalance::PS_RIGHT_FALL;
}

/** Whether the torso stands within kFallingLean of vertical both ways. */
bool isUpright(const core::WorldModel& wm) {
    return std::fabs(wm.mBodyAngles[0]) < KeepBalance::kFallingLean &&
           std::fabs(wm.mBodyAngles[1]) < KeepBalance::kFallingLean;
}

/**
 * Whether a robot seen lying may count as up again: the attitude estimate upright, and gravity
 * along the torso's up axis as well. Lying while the legs still step, the gyro swings the estimate
 * anywhere, but the accelerometer's up reading stays far below kUprightAcceleration.
 */
bool isUpAgain(const core::WorldModel& wm) {
    return isUpright(wm) && wm.newestAcceleration().z() > KeepBalance::kUprightAcceleration;
}

/**
 * Whether the newest readings let the confirmed lying posture's get-up start: they do not say the
 * other side (its test holding, this side's not), and an upright attitude comes with gravity read
 * toward this side (a robot face down whose legs still step). A jolt while still falling (a robot
 * running into it) can make a lying posture the candidate, kept until the robot is up again, and
 * confirmed while the torso is still in the air, or landing on the other side.
 */
bool readsLyingAs(const core::WorldModel& wm, int state) {
    const float forward = wm.newestAcceleration().y();
    if (state == KeepBalance::PS_LIED)
        return !(wm.isDived() && !wm.isLied()) && !(isUpright(wm) && forward < KeepBalance::kLyingGravity);
    if (state == KeepBalance::PS_DIVED)
        return !(wm.isLied() && !wm.isDived()) && !(isUpright(wm) && forward > -KeepBalance::kLyingGravity);
    return false;
}

/** Whether the torso leans forward or backward by kFallingLean or more. */
bool leansToFall(const core::WorldModel& wm) {
    return std::fabs(wm.mBodyAngles[0]) >= KeepBalance::kFallingLean;
}

}  // namespace

KeepBalance::KeepBalance() : Task(-1, nullptr) {}

void KeepBalance::updateState() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    int candidate;
    if (wm.isLeftFall())
        candidate = PS_LEFT_FALL;
    else if (wm.isRightFall())
        candidate = PS_RIGHT_FALL;
    else if (wm.isDived())
        candidate = PS_DIVED;
    else if (wm.isLied())
        candidate = PS_LIED;
    else if (wm.isDiving() && leansToFall(wm))
        candidate = PS_DIVING;
    else if (wm.isLying() && leansToFall(wm))
        candidate = PS_LYING;
    else if ((mLastPossibleState == PS_LIED || mLastPossibleState == PS_DIVED) && !isUpAgain(wm))
        // Lying across another robot, or on the arms, the torso may rest 60 degrees from vertical,
        // where the lying tests fire on one cycle and not on the next; and a robot whose legs still
        // step while it lies face down jolts the accelerometer off them every step. Taken as
        // balanced, every such cycle reset the confirmation and the walk went on on the ground
        // (game runs: up to 2.3 s before a get-up began). Down it stays until it is up again.
        candidate = mLastPossibleState;
    else if (mLastPossibleState == PS_LIED || mLastPossibleState == PS_DIVED || mLastPossibleState == PS_BALANCED)
        candidate = PS_BALANCED;
    else if (isUpright(wm))
        // A foot landing or a turn jolts the accelerometer for a cycle, and a walking step sways
        // the torso: with the torso upright that was no fall, and it must not go on as one into
        // a controlled fall.
        candidate = PS_BALANCED;
    else
        // A fall goes on until the robot is seen lying: balance returns only from the ground.
        candidate = mPossibleState;

    const float t = now();
    mPossibleState = candidate;
    if (candidate != mLastPossibleState)
        mStateKeepingStartTime = t;
    mLastPossibleState = candidate;
    if (t - mStateKeepingStartTime > kConfirmTime && candidate != mCurrentState) {
        mCurrentState = candidate;
        mConfirmedStartTime = mStateKeepingStartTime;
    }
}

Task::TaskPtr KeepBalance::getUpInstead() {
    // The torso's fore/aft tilt tells which get-up has the better start.
    if (core::WorldModel::GetSingleton().mBodyAngles[0] >= 0)
        return boost::make_shared<GetUpFromLie>(this);
    return boost::make_shared<GetUpFromDive>(this);
}

Task::TaskPtr KeepBalance::chooseTask() {
    const float held = now() - mStateKeepingStartTime;
    const float lying = now() - mConfirmedStartTime;
    if (!isFallingState(mCurrentState))
        mFallTries = 0;
    if (mCurrentState == PS_BALANCED && isUpright(core::WorldModel::GetSingleton())) {
        // Asked only once nothing runs: the last get-up, if any, ended with the robot up.
        GetUpFromLie::resetRiseCount();
        GetUpFromDive::resetRiseCount();
    }
    TaskPtr fall;
    switch (mCurrentState) {
    case PS_LEFT_FALL:
        if (held > kFallReactTime)
            fall = mFallToDive ? TaskPtr(boost::make_shared<LeftFallToDive>(this))
                               : TaskPtr(boost::make_shared<LeftFallToLie>(this));
        break;
    case PS_RIGHT_FALL:
        if (held > kFallReactTime)
            fall = mFallToDive ? TaskPtr(boost::make_shared<RightFallToDive>(this))
                               : TaskPtr(boost::make_shared<RightFallToLie>(this));
        break;
    case PS_DIVING:
        if (held > kFallReactTime && controller::FixedAngleTrace::GetSingleton().isPoseReached("pituipq", 7.0f))
            fall = boost::make_shared<LeftFallToDive>(this);
        break;
    case PS_LIED:
        // Not lying so (yet): still in the air, or landed on the other side, whose own posture is
        // confirmed within a few cycles.
        if (lying > kLiedReactTime && readsLyingAs(core::WorldModel::GetSingleton(), mCurrentState))
            return boost::make_shared<GetUpFromLie>(this);
        break;
    case PS_DIVED:
        if (lying > kFallReactTime && readsLyingAs(core::WorldModel::GetSingleton(), mCurrentState))
            return boost::make_shared<GetUpFromDive>(this);
        break;
    default:
        break;
    }
    if (!fall)
        return fall;
    if (mFallTries >= kMaxFallTries)
        return getUpInstead();
    ++mFallTries;
    return fall;
}

void KeepBalance::analysisWhatToDo() {
    // Only a watch built with a duration, which the player's is not, alternates the side falls'
    // landing between back and front.
    if (mDuration > 2.0f)
        mFallToDive = !mFallToDive;
    const TaskPtr next = chooseTask();
    if (!next)
        return;
    stop();
    append(next);
}

Task::ActionPtr KeepBalance::perform() {
    updateState();
    if (isDone() || isTerminable())
        analysisWhatToDo();
    return Task::perform();
}

void KeepBalance::reset() {
    clear();
    mPossibleState = PS_BALANCED;
    mCurrentState = PS_BALANCED;
    mLastPossibleState = PS_BALANCED;
    mStateKeepingStartTime = now();
    mConfirmedStartTime = mStateKeepingStartTime;
    mFallTries = 0;
    GetUpFromLie::resetRetryCount();
    GetUpFromDive::resetRetryCount();
    GetUpFromLie::resetRiseCount();
    GetUpFromDive::resetRiseCount();
}

}  // namespace task
