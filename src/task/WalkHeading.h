#pragma once

#include "lib/math/TVector.h"

namespace task {

/**
 * How a walk heads for its next waypoint, decided afresh before every step: walk toward the
 * waypoint facing it, forward or backward, turn on the spot first, or (close to the waypoint for
 * the turn still needed there) move sideways or diagonally while turning to the waypoint's
 * direction. Shared by both walks; a plain value with its deciding functions. Field frame, metres
 * and degrees; step requests in the body frame (x right, y forward).
 */
struct WalkHeading {
    using Vector2f = math::Vector2f;

    /** The turn to ask of the step, degrees. */
    float mTurn = 0;
    /** The distance to walk; 0 turns on the spot. */
    float mDistance = 0;
    /** The direction from the robot to the waypoint. */
    float mWayDirection = 0;
    /** The robot walks forward (false: backward). */
    bool mForward = true;
    /** The step only turns on the spot. */
    bool mTurnOnly = false;

    /**
     * The decision for a robot at myPos facing bodyDirection, with the waypoint nextPos to reach
     * facing nextDirection. maxDir and maxSize are the step limits of the walk's steps;
     * leftFoot the foot that swings next (it chooses the side on which a turn of more than 90
     * degrees walks backward instead); turnOnSpot makes every walk-and-face step a turn on the
     * spot; forward is what the walk did last, kept when the robot does not face the waypoint.
     */
    static WalkHeading decide(const Vector2f& myPos, float bodyDirection, const Vector2f& nextPos, float nextDirection,
                              float maxDir, const Vector2f& maxSize, bool leftFoot, bool turnOnSpot, bool forward);

    /**
     * The step request toward the waypoint: half the distance along the way's direction, in the
     * body frame of a robot facing bodyDirection.
     */
    Vector2f stepRequest(float bodyDirection) const;

    /** The longest request that still keeps its direction within a step's reach, m. */
    static constexpr float kLongestRequest = 0.25f;
    /**
     * While the body turns by more than kTurnAtFullStride (degrees) the longest request shrinks,
     * down to kTurningShare of kLongestRequest at kTurnAtShortStride and beyond.
     */
    static constexpr float kTurnAtFullStride = 10.0f;
    static constexpr float kTurnAtShortStride = 45.0f;
    static constexpr float kTurningShare = 0.3f;

    /**
     * The request shortened in its own direction to the longest request for a body that turns
     * by turn degrees. A step limits its size across and along separately, and from half a far
     * distance both parts lie beyond their limits: a waypoint a few degrees to the side made
     * every long step reach out sideways as far as it may, first to one side and then, past the
     * line, to the other. Shortened, the part across grows with the angle to the waypoint. And a
     * robot that turns much turns on short steps: a turn out of a long stride twists the support
     * foot on the ground and spins the body.
     */
    static Vector2f withinReach(const Vector2f& request, float turn);

    /**
     * The request shortened so that the walk can still stop on its target, distance metres
     * away, when every step may be at most deceleration shorter than the one before it. From a
     * step of length s the robot needs about s / 2 + s² / (2 deceleration) more to come to a
     * stand, and the running step, of length runningLength, lands first and takes it about its
     * own length further. Without this the walk slowed only when half the distance left fell
     * below the step's length, too late for the steps to shorten in time: with every step landing
     * as planned it passed a target 4 m ahead by a quarter of a metre and walked back to it, a
     * backward step right after the forward ones.
     */
    static Vector2f withinStoppingDistance(const Vector2f& request, float distance, float runningLength,
                                           float deceleration);

    /**
     * Arrival: the offset to the target (x, y) and the heading error within the tolerance
     * (x, y metres, angle degrees), and the running step's size and turn as well, all strictly.
     */
    static bool isArrived(const Vector2f& offset, float headingError, const Vector2f& lastStepSize, float lastTurn,
                          const math::Vector3f& tolerance);
};

}  // namespace task
