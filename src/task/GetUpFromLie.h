#pragma once

#include "task/GetUp.h"

namespace task {

/**
 * The get-up from lying on the back. Built while the starting pose "houqi_lv_init" is reached
 * (within 1 degree) it plays the rising chain "houqi_lv_start"; otherwise it plays the starting
 * record "houqi_lv_init" to reach that pose. Starts that time out count as failures: after three
 * in a row the next one plays the variant "houqi_lv_init_2" instead, and the count starts again.
 * The count is process-wide; the balance watch's reset clears it. Think thread only.
 */
class GetUpFromLie : public GetUp {
public:
    /** Failed starts in a row above which the variant plays. */
    static constexpr float kRetriesBeforeVariant = 2;

    /** Chooses the chain from the pose and the count of failed starts, as above. */
    explicit GetUpFromLie(Task* parent);

    /** Failed starts in a row since the last rise or variant. */
    static float getRetryCount() { return mLieRetryCount; }
    static void resetRetryCount() { mLieRetryCount = 0; }

private:
    static float mLieRetryCount;
};

}  // namespace task
