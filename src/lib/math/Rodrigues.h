#pragma once

#include <cmath>

#include "lib/math/Angle.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * The rotation by angle degrees about axis, by the right-hand rule. The axis need not be
 * of unit length; one shorter than 0.0001 gives the identity.
 */
template <class T>
TMatrix<T, 3, 3> rodrigues(TVector<T, 3> axis, T angle) {
    TMatrix<T, 3, 3> r = TMatrix<T, 3, 3>::identity();
    const T n = axis.length();
    if (n < kDirectionEpsilon)
        return r;
    axis *= T(1) / n;
    const float theta = static_cast<float>(angle * kPi / 180.0);
    const T s = std::sin(theta);
    const T c = std::cos(theta);

    TMatrix<T, 3, 3> k;  // cross-product matrix: k * v = axis x v
    k(0, 1) = -axis.z();
    k(0, 2) = axis.y();
    k(1, 0) = axis.z();
    k(1, 2) = -axis.x();
    k(2, 0) = -axis.y();
    k(2, 1) = axis.x();

    r += k * s;
    r += (k * k) * (T(1) - c);
    return r;
}

}  // namespace math
