/*
 * Finds open space by cutting a box near the ball down to a cell, and averages directions as unit
 * vectors.
 */
#include "soccer/OpenPosition.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"
#include "soccer/OpenCell.h"

namespace soccer {

bool OpenPosition::calOpenPos(const math::Vector2f& me, unsigned myUnum, const math::Vector2f& ball,
                              const PlayerMap& teammates, const PlayerMap& opponents, math::Vector2f& point) {
    // With the player at x = -3 and the ball at 6 this is min(1, -3.5) = -3.5, which keeps the
    // player inside the box.
    const float xMin = std::min(std::max(ball.x() - 5.0f, -9.0f), me.x() - 0.5f);
    const float xMax = std::min(ball.x() + 5.0f, 9.0f);
    const float yMin = std::max(ball.y() - 5.0f, -6.0f);
    const float yMax = std::min(ball.y() + 5.0f, 6.0f);
    OpenCell cell(me, xMin, xMax, yMin, yMax);
    if (!cell.holdsPoint())
        return false;
    cell.cutBy(teammates, myUnum);
    cell.cutBy(opponents, 0);
    point = cell.centre();
    return true;
}

float OpenPosition::circularMean(float a, float b) {
    const float x = math::cosDeg(a) + math::cosDeg(b);
    const float y = math::sinDeg(a) + math::sinDeg(b);
    // Opposite unit vectors cancel, and atan2 would turn the leftover rounding noise into an
    // arbitrary direction.
    if (std::fabs(x) < 1e-4f && std::fabs(y) < 1e-4f)
        return math::normalizeAngle(a);
    return math::atan2Deg(y, x);
}

}  // namespace soccer
