#pragma once

#include "task/GetUp.h"

namespace task {

/**
 * The get-up from lying on the front. A robot that still holds the standing pose "pituipq"
 * (within 10 degrees) fell stiff and plays "qianqi_lv_init_fall_dive", which first reaches the
 * starting pose and then rises. Built while the starting pose "qianqi_lv_init" is reached (within
 * 7 degrees) it plays the rising chain "qianqi_lv_start_init"; otherwise it plays the starting
 * record "qianqi_lv_init". As on the back, after three failed starts in a row the next one plays
 * the variant "pushup_lv_init" and the count starts again.
 *
 * Rises are counted apart, from the last time the balance watch saw the robot stand: a rise that
 * ends with the robot still on its front leaves it holding the stance, which reads as "pituipq",
 * or in the starting pose, so the start count alone would start the same failing rise for ever.
 * After three rises without standing in between, the next get-up plays the variant instead, and
 * that count too starts again. Both counts are process-wide; the balance watch's reset clears
 * them.
 *
 * A robot that rests on its head and feet, hips up (the torso pitched forward beyond
 * kHeadDownAngle), cannot rise from there: the rises started from that posture failed one after
 * another until the referee took the robot off. It plays the starting record instead, which
 * straightens hips and knees and so lays the body flat, and counts as a failed start; still head
 * down after three, it plays the variant, whose straight arms push the chest up. Think thread only.
 */
class GetUpFromDive : public GetUp {
public:
    /** Failed starts, or rises without standing, above which the variant plays. */
    static constexpr float kRetriesBeforeVariant = 2;
    /**
     * The fore/aft body angle (degrees) below which the head lies lower than the hips. Lying flat on
     * the front reads -90 to -105 (front falls in the get-up-front and get-up-walking trials); the
     * frog, with the hips up on purpose, reads -110 to -128, but it plays inside a rise.
     */
    static constexpr float kHeadDownAngle = -115.0f;

    /** Chooses the chain from the poses and the two counts, as above. */
    explicit GetUpFromDive(Task* parent);

    /** Failed starts in a row since the last rise or variant. */
    static float getRetryCount() { return mDiveRetryCount; }
    static void resetRetryCount() { mDiveRetryCount = 0; }

    /** Rises begun since the robot last stood (or the last variant). */
    static int getRiseCount() { return mRiseCount; }
    /** The balance watch saw the robot stand: earlier rises did not fail. */
    static void resetRiseCount() { mRiseCount = 0; }

private:
    static float mDiveRetryCount;
    static int mRiseCount;
};

}  // namespace task
