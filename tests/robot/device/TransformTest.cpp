/*
 * Pins down how Transform turns angles in degrees and a position into its local matrix. The tests
 * compare that matrix with products worked out by hand, with one rotated vector and with the
 * identity. Order of calls matters: setting a rotation discards the position, while setting a
 * position leaves the rotation alone.
 */
#include "robot/device/Transform.h"

#include <cmath>

#include <gtest/gtest.h>

using math::TransMatrixf;
using math::Vector3f;
using robot::device::Transform;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

void expectRotation(const TransMatrixf& m, const double (&rows)[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.rot()(r, c), rows[r][c], 1e-6) << "row " << r << " column " << c;
}

}  // namespace

TEST(TransformTest, LocalRotationIsRxRyRzInThatOrder) {
    const double x = 10 * kDeg, y = 20 * kDeg, z = 30 * kDeg;
    const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
                 sz = std::sin(z);
    // Rx(x) * Ry(y) * Rz(z) multiplied out by hand.
    const double expected[3][3] = {
        {cy * cz, -cy * sz, sy},
        {sx * sy * cz + cx * sz, -sx * sy * sz + cx * cz, -sx * cy},
        {-cx * sy * cz + sx * sz, cx * sy * sz + sx * cz, cx * cy},
    };
    Transform t;
    t.setLocalRotation(Vector3f(10, 20, 30));
    expectRotation(t.getLocalMat(), expected);
    EXPECT_EQ(t.getLocalMat().pos(), Vector3f());
}

TEST(TransformTest, QuarterTurnAboutXMapsLocalYOntoParentZ) {
    Transform t;
    t.setLocalRotation(Vector3f(90, 0, 0));
    // Rx(90) sends y to (0, cos 90, sin 90) = (0, 0, 1); a turn of the opposite sense would give z
    // = -1.
    const Vector3f y = t.getLocalMat().rotateVector(Vector3f(0, 1, 0));
    EXPECT_NEAR(y.x(), 0, 1e-6);
    EXPECT_NEAR(y.y(), 0, 1e-6);
    EXPECT_NEAR(y.z(), 1, 1e-6);
}

TEST(TransformTest, RotationDropsAnEarlierPositionAndALaterPositionKeepsTheRotation) {
    Transform t;
    EXPECT_EQ(t.getLocalMat(), TransMatrixf());
    t.setLocalPos(Vector3f(1, 2, 3));
    // Zero angles give the identity rotation, so equality with a default matrix proves that (1, 2,
    // 3) is gone.
    t.setLocalRotation(Vector3f(0, 0, 0));
    EXPECT_EQ(t.getLocalMat(), TransMatrixf());

    t.setLocalRotation(Vector3f(0, 0, 90));
    const TransMatrixf turned = t.getLocalMat();
    t.setLocalPos(Vector3f(1, 2, 3));
    EXPECT_EQ(t.getLocalMat().rot(), turned.rot());
    EXPECT_EQ(t.getLocalMat().pos(), Vector3f(1, 2, 3));
}
