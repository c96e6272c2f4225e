#pragma once

#include <cmath>
#include <limits>

namespace math {

constexpr double kPi = 3.141592653589793;

/** Below this magnitude in both components a direction counts as undefined (0 degrees). */
constexpr double kDirectionEpsilon = 0.0001;

/** Cosine of x degrees, in single precision. */
template <class T>
T cosDeg(T x) {
    return static_cast<T>(std::cos(static_cast<float>(kPi * x / 180.0)));
}

/** Sine of x degrees, in single precision. */
template <class T>
T sinDeg(T x) {
    return static_cast<T>(std::sin(static_cast<float>(kPi * x / 180.0)));
}

/** atan2 in degrees within [-180, 180]; 0 when both |y| and |x| are below 0.0001. */
template <class T>
T atan2Deg(T y, T x) {
    if (std::fabs(y) < kDirectionEpsilon && std::fabs(x) < kDirectionEpsilon)
        return T(0);
    return static_cast<T>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / kPi);
}

/**
 * An angle in degrees brought into [-180, 180] by whole turns. Works in constant time
 * for any finite value; a non-finite angle has no direction and comes back as NaN.
 */
template <class T>
T normalizeAngle(T deg) {
    if (deg >= T(-180) && deg <= T(180))
        return deg;
    if (!std::isfinite(deg))
        return std::numeric_limits<T>::quiet_NaN();
    const T r = std::remainder(deg, T(360));
    // remainder rounds a half turn to even; adding or subtracting whole turns keeps the sign.
    return std::fabs(r) == T(180) ? std::copysign(T(180), deg) : r;
}

}  // namespace math
