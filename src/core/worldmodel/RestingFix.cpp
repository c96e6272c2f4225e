#include "core/worldmodel/RestingFix.h"

#include <cmath>

namespace core {

namespace {

using Matrix2d = RestingFix::Matrix2d;
using Vector2d = RestingFix::Vector2d;

/** The inverse of a symmetric positive definite 2 x 2 matrix; nothing for any other. */
std::optional<Matrix2d> inverseOfPositive(const Matrix2d& m) {
    const double det = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    if (!(m(0, 0) > 0 && det > 0 && std::isfinite(det)))
        return std::nullopt;
    Matrix2d inverse;
    inverse(0, 0) = m(1, 1) / det;
    inverse(1, 1) = m(0, 0) / det;
    inverse(0, 1) = -m(0, 1) / det;
    inverse(1, 0) = -m(1, 0) / det;
    return inverse;
}

}  // namespace

void RestingFix::reset() {
    mInformation = Matrix2d();
    mWeighted = Vector2d();
    mFixes = 0;
    mLeftOut = false;
}

void RestingFix::shift(const Vector2d& delta) {
    // The weighted sum holds each fix times its information: moving every fix by delta adds
    // the summed information times delta.
    mWeighted += mInformation * delta;
}

std::optional<Vector2d> RestingFix::mean() const {
    if (mFixes == 0)
        return std::nullopt;
    const std::optional<Matrix2d> covariance = inverseOfPositive(mInformation);
    if (!covariance)
        return std::nullopt;
    return *covariance * mWeighted;
}

Vector2d RestingFix::add(const Vector2d& fix, const Matrix2d& information) {
    const std::optional<Matrix2d> fixCovariance = inverseOfPositive(information);
    if (!fixCovariance || !std::isfinite(fix.x()) || !std::isfinite(fix.y())) {
        reset();
        return fix;
    }
    if (const std::optional<Vector2d> average = mean()) {
        // The difference of two independent estimates has the sum of their covariances.
        const std::optional<Matrix2d> averageCovariance = inverseOfPositive(mInformation);
        const std::optional<Matrix2d> spread = inverseOfPositive(*fixCovariance + *averageCovariance);
        const Vector2d d = fix - *average;
        if (!spread || d.dot(*spread * d) > kGate) {
            if (!mLeftOut) {
                mLeftOut = true;
                return *average;
            }
            reset();
        }
    } else {
        reset();
    }
    mLeftOut = false;
    mInformation = mInformation * kFading + information;
    mWeighted = mWeighted * kFading + information * fix;
    if (++mFixes == 1)
        return fix;
    return mean().value_or(fix);
}

}  // namespace core
