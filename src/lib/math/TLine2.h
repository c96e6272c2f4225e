#pragma once

#include <cmath>
#include <iostream>

#include "lib/math/Angle.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * An infinite line of the field plane, a·y + b·x + c = 0 (a is the coefficient of y).
 * Lines built from points have a = 1, or a = 0 and b = 1 when they are vertical; a line
 * may also be given any three coefficients (perpendicular bisectors are built so).
 * A plain value, used on the think loop by walking and positioning.
 */
template <class T>
class TLine2 {
public:
    /** The line a·y + b·x + c = 0. */
    TLine2(T a, T b, T c) : mA(a), mB(b), mC(c) {}

    /**
     * The line through p in the direction given in degrees. It passes exactly through
     * p + (cos, sin) and through p up to rounding.
     */
    TLine2(const TVector<T, 2>& p, T directionDeg)
        : TLine2(
              throughPoints(p, TVector<T, 2>(p.x() + cosDeg(directionDeg), p.y() + sinDeg(directionDeg)))) {}

    /**
     * The line through p and q, exact at q. Points whose x differ by less than 0.0001
     * give the vertical line x = q.x.
     */
    static TLine2 throughPoints(const TVector<T, 2>& p, const TVector<T, 2>& q) {
        if (std::fabs(q.x() - p.x()) < T(kDirectionEpsilon))
            return TLine2(T(0), T(1), -q.x());
        const T b = -(q.y() - p.y()) / (q.x() - p.x());
        return TLine2(T(1), b, -q.y() - b * q.x());
    }

    T a() const { return mA; }
    T b() const { return mB; }
    T c() const { return mC; }

    /** a·p.y + b·p.x + c: zero on the line, its sign tells the side of p. */
    T calValue(const TVector<T, 2>& p) const { return mA * p.y() + mB * p.x() + mC; }

    /** y on the line at x; on a vertical line a message and 0. */
    T calYGivenX(T x) const {
        if (mA != T(0))  // a NaN coefficient counts as not 0
            return -(mB * x + mC) / mA;
        std::cerr << __FILE__ << __LINE__ << "calYGivenX"
                  << " Cannot calculate Y coordinate: " << x << std::endl;
        return T(0);
    }

    /** x on the line at y; on a horizontal line a message and 0. */
    T calXGivenY(T y) const {
        if (mB != T(0))
            return -(mA * y + mC) / mB;
        std::cerr << __FILE__ << __LINE__ << "calXGivenY"
                  << "Cannot calculate X coordinate\n"
                  << std::endl;
        return T(0);
    }

    /**
     * True when the two lines have no single crossing point: their a/b ratios are equal,
     * or a1·b2 - a2·b1 is exactly 0. The second test catches what the ratios miss: two
     * horizontal lines whose b are +0 and -0 have ratios +inf and -inf.
     */
    bool isParallel(const TLine2& other) const {
        return mA / mB == other.mA / other.mB || mA * other.mB == other.mA * mB;
    }

    /**
     * The crossing point of the two lines into point. False, with point untouched, for
     * parallel lines and for lines so nearly parallel that the crossing is not a finite
     * number.
     */
    bool calIntersection(const TLine2& other, TVector<T, 2>& point) const {
        if (isParallel(other))
            return false;
        T x, y;
        if (mA != T(0)) {
            x = other.mA != T(0) ? (mA * other.mC - other.mA * mC) / (mB * other.mA - mA * other.mB)
                                 : -other.mC / other.mB;
            y = calYGivenX(x);
        } else {
            x = -mC / mB;
            y = other.calYGivenX(x);
        }
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        point = TVector<T, 2>(x, y);
        return true;
    }

    /** The crossing point of the two lines; (0, 0) when there is none (parallel lines). */
    TVector<T, 2> calIntersection(const TLine2& other) const {
        TVector<T, 2> point;
        calIntersection(other, point);
        return point;
    }

private:
    T mA;
    T mB;
    T mC;
};

}  // namespace math
