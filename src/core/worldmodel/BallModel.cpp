#include "core/worldmodel/BallModel.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"

namespace core {

namespace {

/** A direction in degrees within [0, 360). */
float fullTurnDeg(float y, float x) {
    const float a = math::atan2Deg(y, x);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

void BallModel::predictBall(Vector3f& pos, Vector3f& vel) {
    vel *= kVelocityFactor;
    if (pos.z() > kFallHeight)
        vel.z() -= kFallStep;
    pos += vel * kCycle;
}

float BallModel::predictInterceptBall(Vector3f& pos, Vector3f& vel, const Vector3f& player, float speed,
                                      float limit) {
    // A player who cannot move, or values that are not numbers, never reach the ball: without
    // this the remaining time would be a division by zero and the loop would run on NaN.
    if (!(speed > 0) || !std::isfinite(speed) || !math::isFinite(pos) || !math::isFinite(vel) ||
        !math::isFinite(player))
        return -1;
    float t = 0;
    for (int cycle = 0; t < limit && cycle < kMaxCycles; ++cycle) {
        const float dx = pos.x() - player.x();
        const float dy = pos.y() - player.y();
        const float d = std::sqrt(dx * dx + dy * dy);
        if (speed * t > d)
            return t;
        if (vel.squareLength() < kStopSpeedSquared)
            return t + d / speed;
        predictBall(pos, vel);
        pos.z() = std::max(pos.z(), kMinInterceptHeight);
        t += kCycle;
    }
    return -1;
}

BallModel::Vector3f BallModel::calBallStopPos(Vector3f pos, Vector3f vel) {
    if (!math::isFinite(vel))
        return pos;
    for (int cycle = 0; cycle < kMaxCycles && vel.squareLength() > kStopSpeedSquared; ++cycle) {
        predictBall(pos, vel);
        pos.z() = std::max(pos.z(), kMinHeight);
    }
    return pos;
}

bool BallModel::isBallToOurGoal(const Vector3f& pos, const Vector3f& vel) {
    if (vel.length() < 0.01f)
        return false;
    const float left = fullTurnDeg(1.05f - pos.y(), -9.0f - pos.x());
    const float right = fullTurnDeg(-1.05f - pos.y(), -9.0f - pos.x());
    const float motion = fullTurnDeg(vel.y(), vel.x());
    if (right > left)
        return left < motion && motion < right;
    // The goal's directions wrap through 0 degrees.
    return !(right < motion && motion < left);
}

bool BallModel::isGroundBall(const Vector3f& pos) {
    return std::fabs(pos.z()) < 0.03f;
}

bool BallModel::isTouchingBall(const Vector3f& contact, const Vector3f& pos) {
    // The single-precision square of the ball radius 0.042.
    return (contact - pos).squareLength() < 0.0017639999f;
}

}  // namespace core
