#include "task/GetUpFromDive.h"

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

float GetUpFromDive::mDiveRetryCount = 0;
int GetUpFromDive::mRiseCount = 0;

GetUpFromDive::GetUpFromDive(Task* parent) : GetUp("qianqi_lv_init", 7.0f, parent) {
    const controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    // Resting on head and feet, no rise can start: the start record first lays the body flat.
    const bool headDown = core::WorldModel::GetSingleton().mBodyAngles[0] < kHeadDownAngle;
    const bool inStance = !headDown && keyframes.isPoseReached("pituipq", 10.0f);
    const bool atStart = !headDown && !inStance && keyframes.isPoseReached(mStartRecord, mStartTolerance);
    if ((inStance || atStart) && mRiseCount > kRetriesBeforeVariant) {
        // The same rise has failed from here time and again: try the other way up.
        setKeyframeTask("pushup_lv_init");
        mDiveRetryCount = 0;
        mRiseCount = 0;
    } else if (inStance) {
        setKeyframeTask("qianqi_lv_init_fall_dive");
        mDiveRetryCount = 0;
        ++mRiseCount;
    } else if (atStart) {
        setKeyframeTask("qianqi_lv_start_init");
        mDiveRetryCount = 0;
        ++mRiseCount;
    } else if (mDiveRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("pushup_lv_init");
        mDiveRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mDiveRetryCount += 1;
    }
}

}  // namespace task
