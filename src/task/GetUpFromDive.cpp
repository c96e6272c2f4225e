#include "task/GetUpFromDive.h"

#include "controller/FixedAngleTrace.h"

namespace task {

float GetUpFromDive::mDiveRetryCount = 0;

GetUpFromDive::GetUpFromDive(Task* parent) : GetUp("qianqi_lv_init", 7.0f, parent) {
    const controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    if (keyframes.isPoseReached("pituipq", 10.0f)) {
        setKeyframeTask("qianqi_lv_init_fall_dive");
        mDiveRetryCount = 0;
    } else if (keyframes.isPoseReached(mStartRecord, mStartTolerance)) {
        setKeyframeTask("qianqi_lv_start_init");
        mDiveRetryCount = 0;
    } else if (mDiveRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("pushup_lv_init");
        mDiveRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mDiveRetryCount += 1;
    }
}

}  // namespace task
