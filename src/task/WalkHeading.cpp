#include "task/WalkHeading.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"

namespace task {

namespace {

/** Beyond this turn the robot walks backward toward the waypoint. */
constexpr float kBackwardBeyond = 120.0f;
/** Beyond this turn it walks backward when the turn points to the side of the swing foot's support. */
constexpr float kBackwardOnSideBeyond = 90.0f;
/** The walk asks each step for this share of the distance left. */
constexpr float kRequestShare = 0.5f;
/**
 * The next step is planned while the running step is in its last key pose: it takes the robot
 * about this share of its length further, from where it stands then to where the next step starts.
 */
constexpr float kRunningStepShare = 1.0f;

/** request shortened to longest along its own direction; as it is when no longer. */
WalkHeading::Vector2f cappedAt(const WalkHeading::Vector2f& request, float longest) {
    const float length = request.length();
    if (!(length > longest))
        return request;
    return request * (longest / length);
}

}  // namespace

WalkHeading WalkHeading::decide(const Vector2f& myPos, float bodyDirection, const Vector2f& nextPos,
                                float nextDirection, float maxDir, const Vector2f& maxSize, bool leftFoot,
                                bool turnOnSpot, bool forward) {
    WalkHeading h;
    const Vector2f way = nextPos - myPos;
    h.mDistance = way.length();
    h.mWayDirection = way.angle();
    h.mTurn = math::normalizeAngle(nextDirection - bodyDirection);
    h.mForward = forward;
    const float turnAtWaypoint = math::normalizeAngle(h.mWayDirection - nextDirection);
    // Face the waypoint while the turn still needed there is small for the way left.
    const float maxSizeLength = maxSize.length();
    if (maxSizeLength > 0 && std::fabs(turnAtWaypoint) < maxDir / maxSizeLength * h.mDistance) {
        h.mTurn = math::normalizeAngle(h.mWayDirection - bodyDirection);
        h.mForward = true;
        const bool onFootSide = leftFoot ? h.mTurn < 0 : h.mTurn > 0;
        if (std::fabs(h.mTurn) > kBackwardBeyond || (std::fabs(h.mTurn) > kBackwardOnSideBeyond && onFootSide)) {
            h.mTurn = math::normalizeAngle(h.mTurn + 180);
            h.mForward = false;
        }
        if (std::fabs(h.mTurn) > maxSize.angle() || turnOnSpot) {
            h.mTurnOnly = true;
            h.mDistance = 0;
        }
    }
    return h;
}

WalkHeading::Vector2f WalkHeading::stepRequest(float bodyDirection) const {
    // The way's direction in the body frame, where straight ahead is 90 degrees.
    const float bearing = math::normalizeAngle(mWayDirection - (bodyDirection - 90));
    return Vector2f(math::cosDeg(bearing), math::sinDeg(bearing)) * (kRequestShare * mDistance);
}

WalkHeading::Vector2f WalkHeading::withinReach(const Vector2f& request, float turn) {
    const float beyond = std::isfinite(turn) ? std::fabs(turn) - kTurnAtFullStride : 0.0f;
    const float share =
        std::clamp(1 - (1 - kTurningShare) * beyond / (kTurnAtShortStride - kTurnAtFullStride), kTurningShare, 1.0f);
    return cappedAt(request, kLongestRequest * share);
}

WalkHeading::Vector2f WalkHeading::withinStoppingDistance(const Vector2f& request, float distance,
                                                          float runningLength, float deceleration) {
    if (!(deceleration > 0) || !(request.length() > 0))
        return request;
    const float left = distance - kRunningStepShare * runningLength;
    const float longest =
        left > 0 ? deceleration * (std::sqrt(0.25f + 2 * left / deceleration) - 0.5f) : 0.0f;
    return cappedAt(request, longest);
}

bool WalkHeading::isArrived(const Vector2f& offset, float headingError, const Vector2f& lastStepSize, float lastTurn,
                            const math::Vector3f& tolerance) {
    return std::fabs(offset.x()) < tolerance.x() && std::fabs(offset.y()) < tolerance.y() &&
           std::fabs(headingError) < tolerance.z() && std::fabs(lastStepSize.x()) < tolerance.x() &&
           std::fabs(lastStepSize.y()) < tolerance.y() && std::fabs(lastTurn) < tolerance.z();
}

}  // namespace task
