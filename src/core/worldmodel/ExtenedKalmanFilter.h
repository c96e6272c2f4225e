#pragma once

#include <cmath>

#include "lib/math/TMatrix.h"

namespace core {

/**
 * A two-state linear Kalman filter for one axis of the ball: the state is (velocity, position).
 * The ball tracking keeps one per axis in the world model's ball state; the caller sets the noise
 * gains mG and mV before every correction and the covariance mP when it resets the ball. Used on
 * the think thread only.
 */
template <class T>
class ExtenedKalmanFilter {
public:
    using Matrix = math::TMatrix<T, 2, 2>;
    using Column = math::TMatrix<T, 2, 1>;

    ExtenedKalmanFilter() {
        // Velocity decays per cycle; position advances by one cycle (0.02 s) of velocity.
        mA(0, 0) = T(0.9769231);
        mA(1, 0) = T(0.02);
        mA(1, 1) = T(1);
        mB(0, 0) = T(0.7692307);
        mQ(0, 0) = T(50);
        mQ(1, 1) = T(50);
    }

    /**
     * One correction: xp is the predicted state and zm the measurement, each (velocity,
     * position). Returns the corrected state. When the innovation covariance cannot be inverted
     * the prediction stands uncorrected (the covariance is still propagated).
     */
    const Column& update(const Column& xp, const Column& zm) {
        mX = xp;
        mZ = zm;
        mP = mA * mP * mA.transposed() + mG * mQ * mG.transposed();
        Matrix s = mH * mP * mH.transposed() + mV * mR * mV.transposed();
        if (!s.inverse())
            return mX;
        const Matrix k = mP * mH.transposed() * s;
        mX = mX + k * (mZ - mH * mX);
        mP = (mI - k * mH) * mP;
        return mX;
    }

    /** True when the state and the covariance are finite numbers. */
    bool isFinite() const {
        for (std::size_t i = 0; i < 4; ++i)
            if (!std::isfinite(mP[i]))
                return false;
        return std::isfinite(mX[0]) && std::isfinite(mX[1]);
    }

    Column mX;
    Column mZ;
    Matrix mA;
    Matrix mB;
    Matrix mH = Matrix::identity();
    Matrix mG;
    Matrix mV;
    Matrix mQ;
    Matrix mR = Matrix::identity();
    Matrix mP;
    Matrix mI = Matrix::identity();
};

}  // namespace core
