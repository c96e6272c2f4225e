#include "task/StrideHeading.h"

#include <cmath>

#include "lib/math/Angle.h"

namespace task {

float StrideHeading::update(float bodyDirection, const math::Vector2f& runningStepSize) {
    const bool striding = std::isfinite(bodyDirection) && runningStepSize.y() >= kStride;
    float direction = bodyDirection;
    // The mean of two directions: half their difference, taken the short way round.
    if (striding && mLastStriding)
        direction = math::normalizeAngle(bodyDirection + 0.5f * math::normalizeAngle(mLastDirection - bodyDirection));
    mLastDirection = bodyDirection;
    mLastStriding = striding;
    return direction;
}

}  // namespace task
