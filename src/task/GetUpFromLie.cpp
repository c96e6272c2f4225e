#include "task/GetUpFromLie.h"

#include "controller/FixedAngleTrace.h"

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
    } else if (mLieRetryCount > kRetriesBeforeVariant) {
        setKeyframeTask("houqi_lv_init_2");
        mLieRetryCount = 0;
    } else {
        setKeyframeTask(mStartRecord);
        mLieRetryCount += 1;
    }
}

}  // namespace task
