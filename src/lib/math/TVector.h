#pragma once

#include <cmath>
#include <cstddef>

#include "lib/math/Angle.h"

namespace math {

/**
 * A fixed-size vector of N values: positions, directions, axes and angle triples.
 * A plain value type: exactly N values in order, nothing else, no heap.
 */
template <class T, std::size_t N>
class TVector {
public:
    /** Every component 0. */
    TVector() : mData{} {}

    /** One value per component, in order: TVector<float,3>(x, y, z). */
    template <class... Args, class = std::enable_if_t<sizeof...(Args) == N && (N > 1)>>
    TVector(Args... values) : mData{static_cast<T>(values)...} {}

    /** The one-component vector from its value. */
    template <std::size_t M = N, class = std::enable_if_t<M == 1>>
    explicit TVector(T value) : mData{value} {}

    T& operator[](std::size_t i) { return mData[i]; }
    const T& operator[](std::size_t i) const { return mData[i]; }

    T& x() { return mData[0]; }
    T& y() { return mData[1]; }
    T& z() { return mData[2]; }
    const T& x() const { return mData[0]; }
    const T& y() const { return mData[1]; }
    const T& z() const { return mData[2]; }

    T* data() { return mData; }
    const T* data() const { return mData; }
    static constexpr std::size_t size() { return N; }

    TVector& operator+=(const TVector& v) {
        for (std::size_t i = 0; i < N; ++i)
            mData[i] += v.mData[i];
        return *this;
    }
    TVector& operator-=(const TVector& v) {
        for (std::size_t i = 0; i < N; ++i)
            mData[i] -= v.mData[i];
        return *this;
    }
    TVector& operator*=(T s) {
        for (std::size_t i = 0; i < N; ++i)
            mData[i] *= s;
        return *this;
    }
    /** One reciprocal of the scalar, then a multiplication of every component. */
    TVector& operator/=(T s) { return *this *= (T(1) / s); }

    TVector operator+(const TVector& v) const { return TVector(*this) += v; }
    TVector operator-(const TVector& v) const { return TVector(*this) -= v; }
    TVector operator*(T s) const { return TVector(*this) *= s; }
    TVector operator/(T s) const { return TVector(*this) /= s; }
    TVector operator-() const { return TVector(*this) *= T(-1); }

    bool operator==(const TVector& v) const {
        for (std::size_t i = 0; i < N; ++i)
            if (mData[i] != v.mData[i])
                return false;
        return true;
    }
    bool operator!=(const TVector& v) const { return !(*this == v); }

    T dot(const TVector& v) const {
        T sum = 0;
        for (std::size_t i = 0; i < N; ++i)
            sum += mData[i] * v.mData[i];
        return sum;
    }
    T squareLength() const { return dot(*this); }
    /** The Euclidean length. */
    T length() const { return std::sqrt(squareLength()); }

    /** This vector scaled to length 1; the zero vector stays zero. */
    TVector normalized() const {
        const T len = length();
        return len > T(0) ? *this / len : *this;
    }

    /** The direction of a 2-vector in degrees, within [-180, 180]; 0 for a near-zero vector. */
    template <std::size_t M = N, class = std::enable_if_t<M == 2>>
    T angle() const {
        return atan2Deg<T>(mData[1], mData[0]);
    }

private:
    T mData[N];
};

template <class T, std::size_t N>
TVector<T, N> operator*(T s, const TVector<T, N>& v) {
    return v * s;
}

/** a x b of two 3-vectors. */
template <class T>
TVector<T, 3> cross(const TVector<T, 3>& a, const TVector<T, 3>& b) {
    return TVector<T, 3>(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                         a.x() * b.y() - a.y() * b.x());
}

/** True when every component is a finite number. */
template <class T, std::size_t N>
bool isFinite(const TVector<T, N>& v) {
    for (std::size_t i = 0; i < N; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

using Vector2f = TVector<float, 2>;
using Vector3f = TVector<float, 3>;

}  // namespace math
