#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "lib/math/TVector.h"

namespace math {

/**
 * A fixed-size R x C matrix stored column by column: the value in row r and column c
 * is storage element r + R*c. A plain value type, no heap.
 */
template <class T, std::size_t R, std::size_t C>
class TMatrix {
public:
    /** Every element 0. */
    TMatrix() : mData{} {}

    static TMatrix identity() {
        static_assert(R == C, "only a square matrix has an identity");
        TMatrix m;
        for (std::size_t i = 0; i < R; ++i)
            m(i, i) = T(1);
        return m;
    }

    T& operator()(std::size_t r, std::size_t c) { return mData[r + R * c]; }
    const T& operator()(std::size_t r, std::size_t c) const { return mData[r + R * c]; }

    /** Direct access to storage element i (column by column). */
    T& operator[](std::size_t i) { return mData[i]; }
    const T& operator[](std::size_t i) const { return mData[i]; }

    T* data() { return mData; }
    const T* data() const { return mData; }
    static constexpr std::size_t rows() { return R; }
    static constexpr std::size_t cols() { return C; }

    TMatrix& operator+=(const TMatrix& m) {
        for (std::size_t i = 0; i < R * C; ++i)
            mData[i] += m.mData[i];
        return *this;
    }
    TMatrix& operator-=(const TMatrix& m) {
        for (std::size_t i = 0; i < R * C; ++i)
            mData[i] -= m.mData[i];
        return *this;
    }
    TMatrix& operator*=(T s) {
        for (std::size_t i = 0; i < R * C; ++i)
            mData[i] *= s;
        return *this;
    }
    TMatrix operator+(const TMatrix& m) const { return TMatrix(*this) += m; }
    TMatrix operator-(const TMatrix& m) const { return TMatrix(*this) -= m; }
    TMatrix operator*(T s) const { return TMatrix(*this) *= s; }

    bool operator==(const TMatrix& m) const { return std::equal(mData, mData + R * C, m.mData); }
    bool operator!=(const TMatrix& m) const { return !(*this == m); }

    /** The product with a K-column matrix; each element summed from 0 in increasing k. */
    template <std::size_t K>
    TMatrix<T, R, K> operator*(const TMatrix<T, C, K>& m) const {
        TMatrix<T, R, K> out;
        for (std::size_t c = 0; c < K; ++c)
            for (std::size_t r = 0; r < R; ++r) {
                T sum = 0;
                for (std::size_t k = 0; k < C; ++k)
                    sum += (*this)(r, k) * m(k, c);
                out(r, c) = sum;
            }
        return out;
    }

    /** The product with a column vector. */
    TVector<T, R> operator*(const TVector<T, C>& v) const {
        TVector<T, R> out;
        for (std::size_t r = 0; r < R; ++r) {
            T sum = 0;
            for (std::size_t k = 0; k < C; ++k)
                sum += (*this)(r, k) * v[k];
            out[r] = sum;
        }
        return out;
    }

    /** The transposed matrix, for any shape. */
    TMatrix<T, C, R> transposed() const {
        TMatrix<T, C, R> out;
        for (std::size_t r = 0; r < R; ++r)
            for (std::size_t c = 0; c < C; ++c)
                out(c, r) = (*this)(r, c);
        return out;
    }

    /** Transposes a square matrix in place. */
    void transpose() {
        static_assert(R == C, "only a square matrix transposes in place");
        for (std::size_t r = 0; r < R; ++r)
            for (std::size_t c = r + 1; c < C; ++c)
                std::swap((*this)(r, c), (*this)(c, r));
    }

    /**
     * Inverts a square matrix in place by Gauss-Jordan elimination on its stored columns,
     * with column pivoting. Returns false when it stops at an exactly zero pivot: the
     * matrix is singular and then holds the partly reduced values of that moment.
     */
    bool inverse() {
        static_assert(R == C, "only a square matrix has an inverse");
        constexpr std::size_t N = R;
        TMatrix e = identity();
        for (std::size_t k = 0; k < N; ++k) {
            std::size_t pivot = k;
            for (std::size_t j = k + 1; j < N; ++j)
                if (std::fabs((*this)(k, j)) > std::fabs((*this)(k, pivot)))
                    pivot = j;
            const T p = (*this)(k, pivot);
            if (p == T(0))
                return false;
            if (pivot != k) {
                swapColumns(k, pivot);
                e.swapColumns(k, pivot);
            }
            const T q = T(1) / p;
            scaleColumn(k, q);
            e.scaleColumn(k, q);
            for (std::size_t i = 0; i < N; ++i) {
                if (i == k)
                    continue;
                const T f = (*this)(k, i);
                subtractColumn(i, k, f);
                e.subtractColumn(i, k, f);
            }
        }
        *this = e;
        return true;
    }

private:
    template <class, std::size_t, std::size_t>
    friend class TMatrix;

    void swapColumns(std::size_t a, std::size_t b) {
        for (std::size_t r = 0; r < R; ++r)
            std::swap((*this)(r, a), (*this)(r, b));
    }
    void scaleColumn(std::size_t c, T s) {
        for (std::size_t r = 0; r < R; ++r)
            (*this)(r, c) *= s;
    }
    /** column i -= f * column k */
    void subtractColumn(std::size_t i, std::size_t k, T f) {
        for (std::size_t r = 0; r < R; ++r)
            (*this)(r, i) -= f * (*this)(r, k);
    }

    T mData[R * C];
};

template <class T, std::size_t R, std::size_t C>
TMatrix<T, R, C> operator*(T s, const TMatrix<T, R, C>& m) {
    return m * s;
}

using Matrix3f = TMatrix<float, 3, 3>;

}  // namespace math
