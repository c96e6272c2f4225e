#pragma once

#include <cmath>
#include <cstddef>

#include "lib/math/Angle.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * A rigid transform: a 3x3 rotation R followed by a position p, 12 values in the order
 * R(0,0), R(1,0), R(2,0), R(0,1), ..., R(2,2), p.x, p.y, p.z. It maps a point x of the
 * child frame to R*x + p in the parent frame; the columns of R are the child's axes.
 */
template <class T>
class TransMatrix {
public:
    using Rotation = TMatrix<T, 3, 3>;
    using Vector = TVector<T, 3>;

    /** The identity. */
    TransMatrix() : mRot(Rotation::identity()), mPos() {}
    TransMatrix(const Rotation& rot, const Vector& pos) : mRot(rot), mPos(pos) {}

    static TransMatrix identity() { return TransMatrix(); }

    /** Elementary rotations by a degrees, right-handed, position zero. */
    static TransMatrix rotationX(T a) { return TransMatrix(rotX(a), Vector()); }
    static TransMatrix rotationY(T a) { return TransMatrix(rotY(a), Vector()); }
    static TransMatrix rotationZ(T a) { return TransMatrix(rotZ(a), Vector()); }
    static TransMatrix translation(const Vector& p) { return TransMatrix(Rotation::identity(), p); }

    const Rotation& rot() const { return mRot; }
    Rotation& rot() { return mRot; }
    const Vector& pos() const { return mPos; }
    Vector& pos() { return mPos; }

    /** Direct access to value i of the 12 (0..8 rotation by columns, 9..11 position). */
    T& operator[](std::size_t i) { return i < 9 ? mRot[i] : mPos[i - 9]; }
    const T& operator[](std::size_t i) const { return i < 9 ? mRot[i] : mPos[i - 9]; }

    /** The rotation's columns: the child frame's axes seen from the parent. */
    Vector xAxis() const { return Vector(mRot(0, 0), mRot(1, 0), mRot(2, 0)); }
    Vector yAxis() const { return Vector(mRot(0, 1), mRot(1, 1), mRot(2, 1)); }
    Vector zAxis() const { return Vector(mRot(0, 2), mRot(1, 2), mRot(2, 2)); }

    /**
     * Composes in place, this = this * t: first p += R * t.p with the old R, then R = R * t.R.
     * A parent's global frame followed by a child's local frame gives the child's global frame.
     */
    TransMatrix& transfer(const TransMatrix& t) {
        mPos += mRot * t.mPos;
        mRot = mRot * t.mRot;
        return *this;
    }

    /** The composition this * t, leaving this unchanged. */
    TransMatrix operator*(const TransMatrix& t) const { return TransMatrix(*this).transfer(t); }

    /** The rigid inverse: rotation R^T, position -(R^T * p). */
    TransMatrix operator!() const {
        Rotation rt = mRot;
        rt.transpose();
        return TransMatrix(rt, -(rt * mPos));
    }

    /** Right-multiplies the rotation by m, keeping the position: R = R * m. */
    TransMatrix& rotate(const Rotation& m) {
        mRot = mRot * m;
        return *this;
    }
    TransMatrix& rotateX(T a) { return rotate(rotX(a)); }
    TransMatrix& rotateY(T a) { return rotate(rotY(a)); }
    TransMatrix& rotateZ(T a) { return rotate(rotZ(a)); }

    /** R * v: a direction turned into the parent frame, position not applied. */
    Vector rotateVector(const Vector& v) const { return mRot * v; }

    /** R * x + p: a point of the child frame in the parent frame. */
    Vector transform(const Vector& x) const { return mRot * x + mPos; }

    /** R^T * (x - p): a point of the parent frame in this frame. */
    Vector inverseTransform(const Vector& x) const { return mRot.transposed() * (x - mPos); }

    bool operator==(const TransMatrix& t) const { return mRot == t.mRot && mPos == t.mPos; }
    bool operator!=(const TransMatrix& t) const { return !(*this == t); }

    /** Rx(a), Ry(a), Rz(a) as 3x3 rotations, a in degrees. */
    static Rotation rotX(T a) {
        const T c = cosDeg(a), s = sinDeg(a);
        Rotation m = Rotation::identity();
        m(1, 1) = c;
        m(1, 2) = -s;
        m(2, 1) = s;
        m(2, 2) = c;
        return m;
    }
    static Rotation rotY(T a) {
        const T c = cosDeg(a), s = sinDeg(a);
        Rotation m = Rotation::identity();
        m(0, 0) = c;
        m(0, 2) = s;
        m(2, 0) = -s;
        m(2, 2) = c;
        return m;
    }
    static Rotation rotZ(T a) {
        const T c = cosDeg(a), s = sinDeg(a);
        Rotation m = Rotation::identity();
        m(0, 0) = c;
        m(0, 1) = -s;
        m(1, 0) = s;
        m(1, 1) = c;
        return m;
    }

private:
    Rotation mRot;
    Vector mPos;
};

/** True when every one of the 12 values is a finite number. */
template <class T>
bool isFinite(const TransMatrix<T>& t) {
    for (std::size_t i = 0; i < 12; ++i)
        if (!std::isfinite(t[i]))
            return false;
    return true;
}

using TransMatrixf = TransMatrix<float>;

}  // namespace math
