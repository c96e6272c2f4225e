#pragma once

#include "lib/math/TVector.h"

namespace task {

/**
 * The body direction a walk plans its steps from. While the robot strides, its torso and feet
 * yaw to and fro with every step, in time with the foot that supports: on full 0.25 m steps the
 * monitor shows the torso 5 to 15 degrees apart between a left and a right support, and the
 * world model sees the same (within about 2 degrees). A walk that plans each step from the
 * direction of its moment answers that swing with turns of 7 to 20 degrees, which feed it. Over
 * a stride, one left and one right support, the swing cancels: while the running step and the one
 * before were long forward steps, the direction to plan from is the mean of the present body
 * direction and that of the planning before; otherwise (standing, short, sideways or backward
 * steps, turns on the spot) it is the present one. Owned by a walk; think thread.
 */
class StrideHeading {
public:
    /** A step that reaches at least this far forward is part of a stride, m. */
    static constexpr float kStride = 0.15f;

    /**
     * The direction to plan from at a planning that sees bodyDirection (degrees) while a step of
     * runningStepSize (x, y in m; zero when none) runs. Call once per planning.
     */
    float update(float bodyDirection, const math::Vector2f& runningStepSize);

private:
    float mLastDirection = 0;
    bool mLastStriding = false;
};

}  // namespace task
