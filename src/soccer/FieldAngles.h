#pragma once

#include <cmath>

#include "lib/math/Angle.h"
#include "lib/math/TVector.h"

namespace soccer {

/**
 * The small angle and direction helpers that the skills share: directions between field points,
 * angles brought into [-180, 180] or [0, 360), sector tests, and unit vectors that never divide
 * by zero. Field frame, metres and degrees, counter-clockwise from +x. Pure functions.
 */
namespace angles {

using math::Vector2f;
using math::Vector3f;

/** Shorter than this (metres) a difference of two points has no direction. */
constexpr float kNoLength = 1e-4f;

/** The x and y of a field position. */
inline Vector2f xy(const Vector3f& v) {
    return Vector2f(v.x(), v.y());
}

/** The direction from a to b; 0 when the two points coincide (within 0.0001 in both components). */
inline float dir(const Vector2f& from, const Vector2f& to) {
    return math::atan2Deg(to.y() - from.y(), to.x() - from.x());
}

/** The angle brought into [-180, 180]. */
inline float norm(float deg) {
    return math::normalizeAngle(deg);
}

/** An angle of [-180, 180] brought into [0, 360). */
inline float map(float deg) {
    return deg + 360 < 360 ? deg + 360 : deg;
}

/** The unit vector of a direction. */
inline Vector2f polar(float deg) {
    return Vector2f(math::cosDeg(deg), math::sinDeg(deg));
}

/**
 * v scaled to length 1; fallback when v is too short (or not finite) to have a direction, so that
 * two points on top of each other never give a NaN target.
 */
inline Vector2f unitOr(const Vector2f& v, const Vector2f& fallback) {
    const float len = v.length();
    if (!(len > kNoLength) || !std::isfinite(len))
        return fallback;
    return v / len;
}

/**
 * Whether direction x lies strictly inside the sector that runs counter-clockwise from lower to
 * upper; a sector that passes through 0 (upper below lower once both are in [0, 360)) wraps.
 */
inline bool inOpenSector(float x, float lower, float upper) {
    const float a = map(norm(lower)), b = map(norm(upper)), v = map(norm(x));
    if (a < b)
        return a < v && v < b;
    return v > a || v < b;
}

/** Whether direction x lies within half (strictly) of direction centre, whatever the wrap. */
inline bool within(float x, float centre, float half) {
    return std::fabs(norm(x - centre)) < half;
}

}  // namespace angles
}  // namespace soccer
