#pragma once

#include "lib/math/TVector.h"

namespace task {

/**
 * The shared arithmetic of the two kinds of step (Step, StepSlow): the timing of their key poses,
 * where the swing foot starts, the shift that keeps a turning foot beside the support foot, the
 * lift of each key pose and the contact test of their end. Step frame: the support foot's
 * standard stance, x to the right, y forward, metres; turns in degrees, counter-clockwise seen
 * from above. Stateless; think thread.
 */
class StepGeometry {
public:
    using Vector2f = math::Vector2f;

    /** The server's cycle, s. */
    static constexpr float kCycle = 0.02f;
    /** The most key poses a step queues, whatever its duration: the longest step needs 7. */
    static constexpr int kMaxKeyPoses = 16;

    /**
     * How many server cycles one cycle of the agent takes: the average step time in whole
     * cycles, rounded up, but within what the server allows: 1 or 2. A step time of exactly one
     * cycle (also as the world model's rounding leaves it, a hair above 0.02) is 1; a time that
     * is not a number, zero or negative is 1; a time of seconds (a start-up average) is 2.
     */
    static int cyclesPerStep(float averageStepTime);

    /** The time of one key pose of a step: two of the agent's cycles, 0.04 s at 50 Hz. */
    static float keyPoseTime(float averageStepTime);

    /**
     * max(minimum, ceil(duration / poseTime)), the quotient rounded to single precision before it
     * is rounded up (so that 0.2 / 0.04 is 5). Never more than kMaxKeyPoses, and minimum when the
     * quotient is not a number.
     */
    static int keyPoseCount(float duration, float poseTime, int minimum);

    /**
     * Where the swing foot starts, in this step's frame: where the previous step (size, turn) left
     * it. sigma is +1 for a left swing, -1 for a right one; d the half feet distance.
     */
    static Vector2f startOffset(float sigma, float d, const Vector2f& previousSize, float previousTurn);

    /** The shift (x, y) that keeps a foot turned by turn degrees beside the support foot. */
    static Vector2f turnCompensation(float sigma, float d, float turn);

    /** The lift of key pose i of n on a parabola that peaks at height in the middle. */
    static float swingLift(int i, int n, float height);

    /**
     * The swing foot's toe pitch of a step of forward size sizeY, degrees: none up to 0.02 m, 10
     * at the 50 Hz pose time (below 0.05 s), 2.5 at slower ones.
     */
    static float toePitch(float sizeY, float poseTime);

    /**
     * Whether the newest perception has contact readings from both foot force sensors, found by
     * the ids the current model gives its feet (Humanoid::getFootForceSensorId).
     */
    static bool bothFeetOnGround();
};

}  // namespace task
