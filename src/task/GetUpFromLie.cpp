#include "task/GetUpFromLie.h"

#include <algorithm>
#include <iterator>

#include <boost/pointer_cast.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace task {

float GetUpFromLie::mLieRetryCount = 0;
int GetUpFromLie::mRiseCount = 0;
bool GetUpFromLie::mGaveUpBefore = false;

GetUpFromLie::GetUpFromLie(Task* parent) : GetUp("houqi_lv_init", 1.0f, parent) {
    const bool atStart =
        controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance);
    if (atStart && (mRiseCount > kRetriesBeforeVariant || mGaveUpBefore)) {
        // The same rise has failed from here time and again, or the last one gave up (and lay
        // down where the next would fail the same way): come to the start another way.
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
        mRiseCount = 0;
        mGaveUpBefore = false;
    } else if (atStart) {
        setKeyframeTask("houqi_lv_start");
        mLieRetryCount = 0;
        ++mRiseCount;
        if (const robot::humanoid::Humanoid* model = core::currentHumanoid()) {
            const char* const shoulders[] = {"raj1", "laj1"};
            const char* const hips[] = {"rlj3", "llj3"};
            const char* const legs[] = {"rlj1", "rlj2", "rlj3", "rlj4", "llj1", "llj2", "llj3", "llj4"};
            for (int i = 0; i < 2; ++i) {
                mShoulderIds[i] = model->getJointSensorId(shoulders[i]);
                mHipPitchIds[i] = model->getJointSensorId(hips[i]);
            }
            for (int i = 0; i < 8; ++i)
                mLegIds[i] = model->getJointSensorId(legs[i]);
        }
        watchChain();
    } else if (mLieRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mLieRetryCount += 1;
    }
}

void GetUpFromLie::watchChain() {
    const controller::FixedAngleTrace& player = controller::FixedAngleTrace::GetSingleton();
    const float hold = player.calTaskTime(kHoldRecord);
    mHoldOffset = -1;
    mHoldTask = nullptr;
    if (hold > 0) {
        mHoldOffset = mDuration - hold;
        mHoldTask = &player.mTasks.find(kHoldRecord)->second;
        mChainDuration = mDuration;
    }
    // The fold is watched only when it can be: the chain has a fold and a hold, and the model
    // names the shoulders and hips read.
    const bool jointsKnown = *std::min_element(std::begin(mShoulderIds), std::end(mShoulderIds)) >= 0 &&
                             *std::min_element(std::begin(mHipPitchIds), std::end(mHipPitchIds)) >= 0;
    const float fold = player.calTaskTime(kFoldRecord);
    mFoldOffset = fold > 0 && hold > 0 && jointsKnown ? mDuration - fold : -1;
    mHoldWaits = false;
    mHoldOver = false;
    mBackLeanCycles = 0;
    mForwardCycles = 0;
}

bool GetUpFromLie::isRiseFailing(float sinceHold, int backLeanCycles) {
    return sinceHold >= kGiveUpFrom && sinceHold <= kGiveUpUntil && backLeanCycles >= kGiveUpCycles;
}

GetUpFromLie::EarlyHold GetUpFromLie::earlyHold(float sinceHold, int backLeanCycles, int reswings) {
    if (!isRiseFailing(sinceHold, backLeanCycles))
        return EarlyHold::GoOn;
    return reswings < kReswingsMost ? EarlyHold::Reswing : EarlyHold::GiveUp;
}

float GetUpFromLie::backLean(const math::Vector3f& acc) {
    return math::atan2Deg(acc.y(), acc.z());
}

GetUpFromLie::HoldNext GetUpFromLie::holdNext(float held, int forwardCycles) {
    if (forwardCycles >= kWideCycles)
        return HoldNext::Wide;
    return held < kHoldLongest ? HoldNext::Lean : HoldNext::GiveUp;
}

bool GetUpFromLie::legsWaitForArms(float shoulderPitch, float hipPitch) {
    if (shoulderPitch >= kArmsClear)
        return false;
    return hipPitch > kFoldHipAtArmsBeside + kFoldHipPerShoulderDegree * (shoulderPitch - kArmsBeside);
}

Task::ActionPtr GetUpFromLie::perform() {
    if (mStartTime >= 0 && mHoldOffset >= 0 && !mGaveUp) {
        const float sinceHold = now() - mStartTime - mHoldOffset;
        if (sinceHold >= 0 && backLean(core::WorldModel::GetSingleton().newestAcceleration()) > kGiveUpLean)
            ++mBackLeanCycles;
        else
            mBackLeanCycles = 0;
        switch (earlyHold(sinceHold, mBackLeanCycles, mReswings)) {
            case EarlyHold::GoOn:
                break;
            case EarlyHold::Reswing:
                // Sitting there leaning back, the robot would fall back, but only after the wide
                // pose: swing the legs again from where it sits, sooner than lying down to rise anew.
                reswing();
                break;
            case EarlyHold::GiveUp:
                // Swung again and still back: lie flat, and the balance watch starts the next rise
                // from the back.
                giveUp();
                break;
        }
    }
    if (mStartTime >= 0 && mHoldTask && !mGaveUp && !mHoldOver)
        watchHold();
    const ActionPtr action = KeyframeTask::perform();
    const float sinceStart = now() - mStartTime;
    if (mFoldOffset >= 0 && !mGaveUp && sinceStart >= mFoldOffset && sinceStart <= mHoldOffset + kGiveUpFrom) {
        const perception::JointPerception& joints = core::WorldModel::GetSingleton().newest().mJointPerception;
        const float shoulder = std::min(joints.jointAng(mShoulderIds[0]), joints.jointAng(mShoulderIds[1]));
        const float hip = std::max(joints.jointAng(mHipPitchIds[0]), joints.jointAng(mHipPitchIds[1]));
        const boost::shared_ptr<action::JointAction> speeds = boost::dynamic_pointer_cast<action::JointAction>(action);
        if (speeds && legsWaitForArms(shoulder, hip)) {
            // The arms lag: the thighs hold where they are until the lower arms are past them.
            for (const int id : mLegIds)
                if (id >= 0)
                    speeds->mJointSpeeds[static_cast<unsigned int>(id)] = 0;
        }
    }
    return action;
}

void GetUpFromLie::giveUp() {
    mGaveUp = true;
    mGaveUpBefore = true;
    mHoldOver = true;
    mHoldWaits = false;
    setKeyframeTask(kGiveUpRecord);
    mStartTime = now();
}

void GetUpFromLie::reswing() {
    ++mReswings;
    setKeyframeTask(kReswingRecord);
    mStartTime = now();
    watchChain();
}

void GetUpFromLie::watchHold() {
    controller::FixedAngleTrace& player = controller::FixedAngleTrace::GetSingleton();
    const float held = now() - mStartTime - mHoldOffset;
    if (held < 0)
        return;
    // The player moves on from a record in the first cycle at most 5 ms before its end, which may
    // be a cycle before or after the end by this task's clock: look a cycle and a half ahead by both.
    const float left = player.getTaskStartTime() + mHoldTask->mPoseDuration - now();
    const bool holdEnds = held > mHoldTask->mPoseDuration - kCycleAhead ||
                          (player.getCurrentTask() == mHoldTask && left < kCycleAhead);
    const float lean = backLean(core::WorldModel::GetSingleton().newestAcceleration());
    mForwardCycles = lean <= kWideLean ? mForwardCycles + 1 : 0;
    if (!mHoldWaits && !holdEnds)
        return;
    switch (holdNext(held, mForwardCycles)) {
        case HoldNext::Wide:
            if (mHoldWaits && mHoldTask->mNextTask != controller::FixedAngleTrace::kChainEnd)
                player.setCurrentTask(mHoldTask->mNextTask);
            mHoldWaits = false;
            mHoldOver = true;
            break;
        case HoldNext::Lean:
            if (!mHoldWaits)
                player.setCurrentTask(kLeanRecord);
            mHoldWaits = true;
            break;
        case HoldNext::GiveUp:
            giveUp();
            return;
    }
    // The chain ends later by as long as the rise leant forward after the hold.
    const float past = held - mHoldTask->mPoseDuration;
    mDuration = mChainDuration + std::max(0.0f, past) + (mHoldWaits ? kCycleAhead : 0.0f);
}

bool GetUpFromLie::isTerminable() const {
    return GetUp::isTerminable() ||
           (mGaveUp && controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance));
}

}  // namespace task

