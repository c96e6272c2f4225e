#pragma once

#include "lib/math/TVector.h"

namespace soccer {

/**
 * Where the goalkeeper stands while the ball is in play away from it: on the bisector of the angle
 * that the own goal mouth subtends at the ball, as far from the ball as the nearer post less half
 * a metre, never wider than the posts and never nearer the goal line than kMinDepth. A plain
 * function of the ball; the goalkeeper's PlayOn and both kinds of dead ball use it, on the think
 * thread.
 */
class GoalGuard {
public:
    /** The own goal posts, field frame (own goal line at x = -9). */
    static constexpr float kGoalLineX = -9.0f;
    static constexpr float kPostY = 1.05f;
    /** The farthest the guard position goes sideways: just inside the posts. */
    static constexpr float kMaxY = 0.99499995f;

    /**
     * The guard position stays this far (m) in front of the goal line. For a ball by the corner
     * flag the bisector ran along the goal line and the keeper stood on it beside the post, where
     * it caught the post or the net and fell (games of two a side: a keeper fall within 0.25 m of
     * the goal line failed to stand within 8 s one time in five, against one in fourteen
     * elsewhere).
     */
    static constexpr float kMinDepth = 0.35f;

    /** The guard position for a ball at ball (field frame). */
    static math::Vector2f calGoalKeeperDefensePos(const math::Vector2f& ball);
};

}  // namespace soccer
