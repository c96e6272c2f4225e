#pragma once

#include "task/GetUp.h"

namespace task {

/**
 * The get-up from lying on the front. A robot that still holds the standing pose "pituipq"
 * (within 10 degrees) fell stiff and plays "qianqi_lv_init_fall_dive", which first reaches the
 * starting pose and then rises. Built while the starting pose "qianqi_lv_init" is reached (within
 * 7 degrees) it plays the rising chain "qianqi_lv_start_init"; otherwise it plays the starting
 * record "qianqi_lv_init". As on the back, after three failed starts in a row the next one plays
 * the variant "pushup_lv_init" and the count starts again. The count is process-wide; the
 * balance watch's reset clears it. Think thread only.
 */
class GetUpFromDive : public GetUp {
public:
    static constexpr float kRetriesBeforeVariant = 2;

    explicit GetUpFromDive(Task* parent);

    static float getRetryCount() { return mDiveRetryCount; }
    static void resetRetryCount() { mDiveRetryCount = 0; }

private:
    static float mDiveRetryCount;
};

}  // namespace task
