#pragma once

#include <map>

#include "lib/math/TVector.h"

namespace soccer {

/**
 * Where a player off the ball makes itself open: the centroid of its Voronoi cell among the
 * players it sees, within a box around the ball that reaches back to just behind the player.
 * Plain functions of positions; the team player's open positioning uses them on the think thread.
 */
class OpenPosition {
public:
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /**
     * The open point for the player at me (uniform number myUnum) with the ball at ball: the
     * box x from min(max(ball.x - 5, -9), me.x - 0.5) to min(ball.x + 5, 9), y from
     * max(ball.y - 5, -6) to min(ball.y + 5, 6), cut by the perpendicular bisector between me
     * and every teammate other than myUnum, then every opponent; a player standing on me cuts
     * nothing. False, with point untouched, when me lies outside the box or the box is
     * degenerate (OpenCell).
     */
    static bool calOpenPos(const math::Vector2f& me, unsigned myUnum, const math::Vector2f& ball,
                           const PlayerMap& teammates, const PlayerMap& opponents, math::Vector2f& point);

    /**
     * The mean of two directions (degrees) on the circle, in [-180, 180]: halfway along the
     * shorter arc between them. Opposite directions have no such middle; then a.
     */
    static float circularMean(float a, float b);
};

}  // namespace soccer
