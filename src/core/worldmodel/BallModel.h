#pragma once

#include "lib/math/TVector.h"

namespace core {

/**
 * How the ball rolls, cycle by cycle, and the questions answered from that: when a player can
 * reach it, where it comes to rest, whether it runs at the own goal. Pure functions of their
 * arguments (metres, seconds, own-side field frame), used by the world model and the behaviour
 * on the think thread.
 */
class BallModel {
public:
    using Vector3f = math::Vector3f;

    /** One simulation cycle, s. */
    static constexpr float kCycle = 0.02f;
    /** Velocity kept per cycle by rolling friction. */
    static constexpr float kVelocityFactor = 0.97718734f;
    /** Above this height the ball falls. */
    static constexpr float kFallHeight = 0.063f;
    /** Vertical velocity lost per cycle in the air (9.81 x 0.02), m/s. */
    static constexpr float kFallStep = 0.1962f;
    /** Lowest ball centre in the ball state and the stop-point prediction, m. */
    static constexpr float kMinHeight = 0.0402f;
    /** Lowest ball centre while predicting an intercept, m (the ball radius). */
    static constexpr float kMinInterceptHeight = 0.042f;
    /** Below this squared speed (0.1 m/s) the ball counts as stopped. */
    static constexpr float kStopSpeedSquared = 0.01f;
    /**
     * The most cycles any prediction loop runs: 60 s. From any speed the ball can have (50 m/s
     * is far above a real kick) it slows below the stop speed within 300 cycles, so the bound
     * only ends loops fed with absurd values.
     */
    static constexpr int kMaxCycles = 3000;

    /** Advances the ball by one cycle: friction, gravity above kFallHeight, then the move. */
    static void predictBall(Vector3f& pos, Vector3f& vel);

    /**
     * The time in seconds until a player at `player` running at `speed` m/s reaches the ball:
     * the first moment the distance run exceeds the horizontal distance to the ball, or, once
     * the ball has stopped, that moment plus the remaining distance run at speed. pos and vel
     * are left at the predicted ball of the moment returned. -1 when neither happens before
     * `limit` seconds (at most kMaxCycles cycles), and -1 with pos and vel untouched when the
     * speed is not a positive number or an input is not finite.
     */
    static float predictInterceptBall(Vector3f& pos, Vector3f& vel, const Vector3f& player, float speed,
                                      float limit);

    /**
     * Where the ball comes to rest: predicted cycle by cycle until it is slower than the stop
     * speed, never below kMinHeight, for at most kMaxCycles cycles. A ball with a velocity that
     * is not finite is not moved.
     */
    static Vector3f calBallStopPos(Vector3f pos, Vector3f vel);

    /**
     * True when the ball moves (speed at least 0.01 m/s) in a direction between the directions
     * from the ball to the two posts of the own goal (x = -9, y = +-1.05).
     */
    static bool isBallToOurGoal(const Vector3f& pos, const Vector3f& vel);

    /** True when the ball lies on the ground: |z| < 0.03. */
    static bool isGroundBall(const Vector3f& pos);

    /**
     * True when a foot's contact point lies within the ball radius of the ball centre. The world
     * model asks it only for a foot whose force sensor reports contact in the newest perception.
     */
    static bool isTouchingBall(const Vector3f& contact, const Vector3f& pos);
};

}  // namespace core
