/*
 * Compares transform and rotation results with values worked out by hand, within small tolerances
 * because the matrices hold floats. A transform is a rotation plus a position, and the cases cover
 * inverting, composing, mapping points and the flat element layout. The axis-angle function is
 * then held against the identity, against itself and against the elementary rotations. The last
 * test drives the C library's random state, which is shared by the whole process, so its steps
 * depend on their order.
 */
#include "lib/math/TransMatrix.h"

#include <gtest/gtest.h>

#include "lib/math/Random.h"
#include "lib/math/Rodrigues.h"

using math::TransMatrixf;
using math::Vector3f;

namespace {

void expectNear(const TransMatrixf& a, const TransMatrixf& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

void expectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

}  // namespace

TEST(TransMatrixTest, RigidInverseUndoesTheTransform) {
    TransMatrixf t = TransMatrixf::rotationZ(90);
    t.pos() = Vector3f(1, 2, 3);
    const TransMatrixf inv = !t;
    TransMatrixf expected = TransMatrixf::rotationZ(-90);
    // The inverse position is the old one negated and turned back: Rz(-90) maps (x, y) to (y, -x),
    // so (-1, -2, -3) becomes (-2, 1, -3).
    expected.pos() = Vector3f(-2, 1, -3);
    expectNear(inv, expected);

    TransMatrixf composed = t;
    composed.transfer(inv);
    expectNear(composed, TransMatrixf());
}

TEST(TransMatrixTest, TransferMovesOriginByOldRotationBeforeRotating) {
    TransMatrixf t = TransMatrixf::rotationZ(90);
    t.pos() = Vector3f(1, 0, 0);
    TransMatrixf u = TransMatrixf::rotationX(90);
    u.pos() = Vector3f(1, 0, 0);

    // Composing with the identity must change neither part, which separates a wrong neutral case
    // from a wrong order of steps below.
    TransMatrixf same = t;
    same.transfer(TransMatrixf());
    expectNear(same, t);

    t.transfer(u);
    expectNear(t.pos(), Vector3f(1, 1, 0));  // (1,0,0) turned by Rz(90) is (0,1,0)
    // Rx(90) takes (0,0,1) to (0,-1,0) and Rz(90) takes that to (1,0,0), so the new rotation is
    // the old one times u's. With the factors swapped the result would differ.
    expectNear(t.transform(Vector3f(0, 0, 1)), Vector3f(1, 1, 0) + Vector3f(1, 0, 0));
}

TEST(TransMatrixTest, ElementaryRotationsAreRightHanded) {
    expectNear(TransMatrixf::rotationX(90).rotateVector(Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
    expectNear(TransMatrixf::rotationY(90).rotateVector(Vector3f(0, 0, 1)), Vector3f(1, 0, 0));
    expectNear(TransMatrixf::rotationZ(90).rotateVector(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
}

TEST(TransMatrixTest, InverseMappingOfAPoint) {
    TransMatrixf t = TransMatrixf::rotationZ(30);
    t.pos() = Vector3f(0.5f, -2, 1);
    const Vector3f local(0.3f, 0.7f, -0.2f);
    expectNear(t.inverseTransform(t.transform(local)), local);
    expectNear((!t).transform(t.transform(local)), local);
}

TEST(TransMatrixTest, ElementOrderIsRotationColumnsThenPosition) {
    TransMatrixf t = TransMatrixf::rotationZ(90);
    t.pos() = Vector3f(7, 8, 9);
    EXPECT_NEAR(t[1], 1.0f, 1e-6);   // R(1,0): the child's x axis is the parent's y
    EXPECT_NEAR(t[3], -1.0f, 1e-6);  // R(0,1)
    EXPECT_EQ(t[9], 7);
    EXPECT_EQ(t[11], 9);
}

TEST(RodriguesTest, RotationAboutAxis) {
    const math::Matrix3f identity = math::Matrix3f::identity();
    // Exact equality is meant here: a zero axis, and one as short as 0.00005, must return the
    // identity itself, not a 45 degree turn about a normalised direction.
    EXPECT_EQ(math::rodrigues(Vector3f(0, 0, 0), 45.0f), identity);
    EXPECT_EQ(math::rodrigues(Vector3f(0.00005f, 0, 0), 45.0f), identity);
    for (const Vector3f& axis : {Vector3f(1, 0, 0), Vector3f(0.3f, -2, 5)}) {
        const math::Matrix3f r = math::rodrigues(axis, 0.0f);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(r[i], identity[i], 1e-6);
    }
    // The length of the axis must not matter: (0,0,2) and (0,0,1) describe the same quarter turn.
    const math::Matrix3f a = math::rodrigues(Vector3f(0, 0, 2), 90.0f);
    const math::Matrix3f b = math::rodrigues(Vector3f(0, 0, 1), 90.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6);
    expectNear(b * Vector3f(1, 0, 0), Vector3f(0, 1, 0));

    // Agrees with the elementary rotations.
    const math::Matrix3f rx = math::rodrigues(Vector3f(1, 0, 0), 33.0f);
    const math::Matrix3f ex = TransMatrixf::rotX(33.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(rx[i], ex[i], 1e-6);
}

TEST(RandomTest, StaysInRangeAndSeedsOnlyOnce) {
    // Equal bounds must give exactly that bound. This call also gets any first-use seeding over
    // with before the seed is set by hand below.
    EXPECT_EQ(math::random<double>(2, 2), 2);
    for (int i = 0; i < 1000; ++i) {
        const double r = math::random<double>(-3.5, 3.5);
        EXPECT_GE(r, -3.5);
        EXPECT_LE(r, 3.5);
    }
    // Later calls must not reseed: after seeding by hand, random follows that sequence.
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    // Where RAND_MAX is 2147483647, scaling to this range gives the raw number back, so the result
    // can be compared with the first rand() after the same seed.
    EXPECT_EQ(math::random<double>(0, 2147483647.0), double(first));
}
