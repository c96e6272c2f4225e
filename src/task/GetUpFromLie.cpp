#include "task/GetUpFromLie.h"

#include "controller/FixedAngleTrace.h"

namespace task {

float GetUpFromLie::mLieRetryCount = 0;

GetUpFromLie::GetUpFromLie(Task* parent) : GetUp("houqi_lv_init", 1.0f, parent) {
    if (controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance)) {
        setKeyframeTask("houqi_lv_start");
        mLieRetryCount = 0;
    } else if (mLieRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mLieRetryCount += 1;
    }
}

}  // namespace task
