/*
 * Solves the triangle of hip, knee and ankle by the laws of cosines and sines and turns its inner
 * angles into joint angles. Objects come from make, which refuses zero, negative and non-finite
 * lengths, so the later division by mLength never meets a zero.
 */
#include "robot/humanoid/NaoLegTriangle.h"

#include <cmath>

#include "lib/math/Angle.h"

namespace robot::humanoid {

NaoLegTriangle::NaoLegTriangle(const Vector3f& hip, float length, float thigh, float innerKnee)
    : mHip(hip), mLength(length), mThigh(thigh), mInnerKnee(innerKnee) {}

std::optional<NaoLegTriangle> NaoLegTriangle::make(const Vector3f& hip, float thigh, float shank) {
    const float length = hip.length();
    if (!(length > 0) || !std::isfinite(length) || !(thigh > 0) || !std::isfinite(thigh) || !(shank > 0) ||
        !std::isfinite(shank))
        return std::nullopt;
    // Thigh and shank of 1 with a distance of 1.414 give a cosine of 0, an inner angle of 90 and a
    // knee angle of -87.614.
    const float knee = innerAngle((thigh * thigh + shank * shank - length * length) / (2 * thigh * shank));
    return NaoLegTriangle(hip, length, thigh, knee);
}

float NaoLegTriangle::innerAngle(float cosine) {
    if (cosine >= 1)
        return 0;
    if (cosine <= -1)
        return 180;
    return static_cast<float>(std::acos(cosine) * 180 / math::kPi);
}

float NaoLegTriangle::sineAngle(float sine) {
    if (sine >= 1)
        return 90;
    if (sine <= -1)
        return -90;
    return static_cast<float>(std::asin(sine) * 180 / math::kPi);
}

float NaoLegTriangle::kneeAngle() const {
    return (mInnerKnee - 180) + STRAIGHT_KNEE_DEG;
}

float NaoLegTriangle::anklePitch() const {
    // In that same triangle the sine is 1 / 1.414 * 1, so alpha is 45 degrees.
    const float alpha = sineAngle(mThigh / mLength * math::sinDeg(mInnerKnee));
    const float z = mHip.z();
    const float sign = z > 0 ? 1.0f : (z < 0 ? -1.0f : 0.0f);
    const float x = mHip.x();
    return math::atan2Deg(mHip.y(), sign * std::sqrt(x * x + z * z)) + alpha;
}

float NaoLegTriangle::ankleRoll() const {
    const float r = -math::atan2Deg(mHip.x(), mHip.z());
    if (r > 90)
        return r - 180;
    if (r < -90)
        return r + 180;
    return r;
}

}  // namespace robot::humanoid
