#include "soccer/GoalGuard.h"

#include <algorithm>

#include "lib/math/Angle.h"

namespace soccer {

math::Vector2f GoalGuard::calGoalKeeperDefensePos(const math::Vector2f& ball) {
    const math::Vector2f upperPost(kGoalLineX, kPostY);
    const math::Vector2f lowerPost(kGoalLineX, -kPostY);
    const math::Vector2f toUpper = upperPost - ball;
    const math::Vector2f toLower = lowerPost - ball;
    const float u = math::atan2Deg(toUpper.y(), toUpper.x());
    const float l = math::atan2Deg(toLower.y(), toLower.x());
    const float mouth = math::normalizeAngle(u - l);
    // The plain mean of the two directions points away from the goal when they straddle the
    // +-180 seam (a ball in front of the goal); half a turn brings it back into the goal.
    float bisector = (u + l) / 2;
    if (u > l)
        bisector += 180.0f;
    bisector = math::normalizeAngle(bisector);
    const float s = std::min(toUpper.length(), toLower.length()) * math::cosDeg(mouth / 2) - 0.5f;
    math::Vector2f pos = ball + math::Vector2f(math::cosDeg(bisector), math::sinDeg(bisector)) * s;
    pos.y() = std::clamp(pos.y(), -kMaxY, kMaxY);
    pos.x() = std::max(pos.x(), kGoalLineX + kMinDepth);
    return pos;
}

}  // namespace soccer
