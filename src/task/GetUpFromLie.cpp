#include "task/GetUpFromLie.h"

#include "controller/FixedAngleTrace.h"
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
    return KeyframeTask::perform();
}

bool GetUpFromLie::isTerminable() const {
    return GetUp::isTerminable() ||
           (mGaveUp && controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance));
}

}  // namespace task

