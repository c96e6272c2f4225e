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

GetUpFromLie::GetUpFromLie(Task* parent) : GetUp("houqi_lv_init", 1.0f, parent) {
    const bool atStart =
        controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance);
    if (atStart && mRiseCount > kRetriesBeforeVariant) {
        // The same rise has failed from here time and again: come to the start another way.
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
        mRiseCount = 0;
    } else if (atStart) {
        setKeyframeTask("houqi_lv_start");
        mLieRetryCount = 0;
        ++mRiseCount;
        const controller::FixedAngleTrace& player = controller::FixedAngleTrace::GetSingleton();
        const float hold = player.calTaskTime(kHoldRecord);
        if (hold > 0)
            mHoldOffset = mDuration - hold;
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
        // The fold is watched only when it can be: the chain has a fold and a hold, and the model
        // names the shoulders and hips read.
        const bool jointsKnown = *std::min_element(std::begin(mShoulderIds), std::end(mShoulderIds)) >= 0 &&
                                 *std::min_element(std::begin(mHipPitchIds), std::end(mHipPitchIds)) >= 0;
        const float fold = player.calTaskTime(kFoldRecord);
        if (fold > 0 && hold > 0 && jointsKnown)
            mFoldOffset = mDuration - fold;
    } else if (mLieRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mLieRetryCount += 1;
    }
}

bool GetUpFromLie::isRiseFailing(float sinceHold, int backLeanCycles) {
    return sinceHold >= kGiveUpFrom && sinceHold <= kGiveUpUntil && backLeanCycles >= kGiveUpCycles;
}

float GetUpFromLie::backLean(const math::Vector3f& acc) {
    return math::atan2Deg(acc.y(), acc.z());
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
        if (isRiseFailing(sinceHold, mBackLeanCycles)) {
            // Sitting there leaning back, the robot would fall back anyway, but only after the
            // wide pose: lie flat now, and the balance watch starts the next rise from the back.
            mGaveUp = true;
            setKeyframeTask(kGiveUpRecord);
            mStartTime = now();
        }
    }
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

bool GetUpFromLie::isTerminable() const {
    return GetUp::isTerminable() ||
           (mGaveUp && controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance));
}

}  // namespace task

