#pragma once

#include <optional>

#include "lib/math/TVector.h"

namespace robot::humanoid {

/**
 * The triangle one Nao leg makes from the hip joint over the knee to the ankle joint, and the
 * angles the Nao's leg solvers take from it in closed form: the knee, the ankle pitch and the
 * ankle roll. It is built from where the hip lies seen from the ankle joint, in the foot's axes
 * (x to the right, y forward, z up), and the thigh and shank lengths. A triangle that cannot
 * close is read as the nearest one that can: a leg too short for the distance is straight, a
 * distance shorter than the two lengths' difference folds the knee fully.
 *
 * A plain value with no ties to the model; any thread.
 */
class NaoLegTriangle {
public:
    using Vector3f = math::TVector<float, 3>;

    /**
     * The knee joint's angle of a straight leg, degrees: the Nao's thigh leans atan(0.005 / 0.12)
     * = 2.386 degrees off the line through hip and knee joints that the shank continues, so the
     * leg is straight at a knee angle of 2.386, not 0.
     */
    static constexpr float STRAIGHT_KNEE_DEG = 2.386f;

    /**
     * The triangle for the hip at hip from the ankle joint; nothing when the hip lies at the
     * ankle, or when a length is not a number above 0.
     */
    static std::optional<NaoLegTriangle> make(const Vector3f& hip, float thigh, float shank);

    /** The inner angle for its cosine, degrees: 0 for 1 and above (folded), 180 for -1 and below. */
    static float innerAngle(float cosine);
    /** The angle for its sine, degrees, in [-90, 90]: 90 for 1 and above, -90 for -1 and below. */
    static float sineAngle(float sine);

    /** The hip seen from the ankle joint, in the foot's axes. */
    const Vector3f& hip() const { return mHip; }
    /** Hip joint to ankle joint, metres. */
    float length() const { return mLength; }
    /** The inner angle at the knee between thigh and shank, degrees: 180 is a straight leg. */
    float innerKnee() const { return mInnerKnee; }

    /** The knee joint's angle, bent forward: (innerKnee - 180) + STRAIGHT_KNEE_DEG. */
    float kneeAngle() const;

    /**
     * The ankle pitch that turns the shank onto the hip as the triangle says: the hip's
     * elevation atan2Deg(y, sgn(z) sqrt(x^2 + z^2)) (sgn(0) = 0: a hip level with the ankle has
     * no side to lean to) plus the triangle's angle at the ankle, sineAngle(thigh / length
     * sin(innerKnee)).
     */
    float anklePitch() const;

    /**
     * The ankle roll that brings the hip into the foot's y-z plane: -atan2Deg(x, z), folded into
     * [-90, 90] by 180 degrees (a roll beyond 90 is the same plane seen from the other side).
     */
    float ankleRoll() const;

private:
    NaoLegTriangle(const Vector3f& hip, float length, float thigh, float innerKnee);

    Vector3f mHip;
    float mLength;
    float mThigh;
    float mInnerKnee;
};

}  // namespace robot::humanoid
