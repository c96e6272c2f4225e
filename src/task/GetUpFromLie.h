#pragma once

#include "task/GetUp.h"

namespace task {

/**
 * The get-up from lying on the back. Built while the starting pose "houqi_lv_init" is reached
 * (within 1 degree) it plays the rising chain "houqi_lv_start"; otherwise it plays the starting
 * record "houqi_lv_init" to reach that pose. Starts that time out count as failures: after three
 * in a row the next one plays the variant "houqi_lv_init_2" instead, and the count starts again.
 *
 * Rises are counted apart, from the last time the balance watch saw the robot stand: a rise that
 * ends with the robot still on its back may leave it in the starting pose, and the start count
 * alone would then start the same failing rise for ever. After three rises without standing in
 * between, the next get-up plays the variant, which comes to the starting pose another way, and
 * that count too starts again. Both counts are process-wide; the balance watch's reset clears
 * them. Think thread only.
 */
class GetUpFromLie : public GetUp {
public:
    /** Failed starts, or rises without standing, above which the variant plays. */
    static constexpr float kRetriesBeforeVariant = 2;

    /** Chooses the chain from the pose and the two counts, as above. */
    explicit GetUpFromLie(Task* parent);

    /** Failed starts in a row since the last rise or variant. */
    static float getRetryCount() { return mLieRetryCount; }
    static void resetRetryCount() { mLieRetryCount = 0; }

    /** Rises begun since the robot last stood (or the last variant). */
    static int getRiseCount() { return mRiseCount; }
    /** The balance watch saw the robot stand: earlier rises did not fail. */
    static void resetRiseCount() { mRiseCount = 0; }

private:
    static float mLieRetryCount;
    static int mRiseCount;
};

}  // namespace task
