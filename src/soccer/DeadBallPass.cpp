/*
 * Works out dead-ball choices and positions from the arguments alone, keeping no state between
 * calls.
 */
#include "soccer/DeadBallPass.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"

namespace soccer {

unsigned DeadBallPass::chooseReceiver(unsigned myUnum, float myX, const PlayerMap& teammates) {
    unsigned receiver = 0;
    float bestX = myX;
    for (const auto& [unum, pos] : teammates) {
        // The map iterates in ascending number order, so the strict comparison keeps the lower
        // number on a tie.
        if (unum != myUnum && pos.x() > bestX) {
            bestX = pos.x();
            receiver = unum;
        }
    }
    if (receiver != 0)
        return receiver;
    return myUnum == 5 ? 6 : 5;
}

math::Vector2f DeadBallPass::approachPoint(const math::Vector2f& ball, const math::Vector2f& passPoint) {
    const math::Vector2f back = ball - passPoint;
    const float length = back.length();
    // Negated so that a NaN length also returns the ball.
    if (!(length > 1e-4f))
        return ball;
    return ball + back * (kApproach / length);
}

bool DeadBallPass::isInPlace(const math::Vector2f& ball, const math::Vector2f& me, float bodyDirection) {
    if (std::fabs(ball.y()) + 0.1f > std::fabs(me.y()))
        return false;
    // A ball at y = 3 gives -90, so body directions from -150 to -30 pass.
    const float towardMiddle = math::atan2Deg(-ball.y(), 0.0f);
    return std::fabs(math::normalizeAngle(bodyDirection - towardMiddle)) <= 60.0f;
}

math::Vector2f DeadBallPass::goalKickTarget(int zoneI, int zoneJ) {
    const int column = std::max(zoneI, kGoalKickMinColumn);
    // Zone (1, 2) is moved to column 3 and gives (-2, -1).
    return math::Vector2f(2.0f * static_cast<float>(column) - 8.0f, 2.0f * static_cast<float>(zoneJ) - 5.0f);
}

}  // namespace soccer
