/*
 * Checks how joints turn a frame by the angles in a map keyed by axis id. Small builders make
 * joints with given axes and ids; each test runs a start matrix through forwardKinematics,
 * sometimes back through backwardKinematics, and compares it with a hand-made product or with the
 * start. Turns multiply the frame from the right, and the position stays as it was.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "lib/math/TransMatrix.h"
#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"

using namespace robot::device::joint;
using math::TransMatrixf;
using math::Vector3f;

namespace {

const float kHalfRoot3 = std::sqrt(3.0f) / 2;  // cos 30 = sin 60

void expectRotation(const TransMatrixf& m, const float (&rows)[3][3], float tolerance = 1e-6f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.rot()(r, c), rows[r][c], tolerance) << "row " << r << " column " << c;
}

// Covers the whole matrix, nine rotation elements and three of position, so a drifting position
// fails as well.
void expectNear(const TransMatrixf& a, const TransMatrixf& b, float tolerance) {
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

// The id is the key under which the axis finds its angle; the index 0 only picks the axis within
// the joint. EXPECT is used because a fatal ASSERT is not allowed in a function that returns a
// value.
HingeJoint hinge(const Vector3f& axis, unsigned int id) {
    HingeJoint j;
    j.setAxis(axis);
    EXPECT_TRUE(j.setDegreeOfFreedomId(0, id));
    return j;
}

UniversalJoint universal(const Vector3f& axis1, const Vector3f& axis2, unsigned int id1, unsigned int id2) {
    UniversalJoint j;
    j.setAxis1(axis1);
    j.setAxis2(axis2);
    EXPECT_TRUE(j.setDegreeOfFreedomId(0, id1));
    EXPECT_TRUE(j.setDegreeOfFreedomId(1, id2));
    return j;
}

TransMatrixf framed(const TransMatrixf::Rotation& rot, const Vector3f& pos) {
    return TransMatrixf(rot, pos);
}

}  // namespace

TEST(JointKinematicsTest, HingeTurnsTheFrameAboutItsAxisAndKeepsThePosition) {
    TransMatrixf m;
    m.pos() = Vector3f(1, 2, 3);
    // The angle is found under the id 5, not under the axis index 0.
    hinge(Vector3f(0, 0, 1), 5).forwardKinematics(m, {{5, 90}});
    const float quarterTurnZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    expectRotation(m, quarterTurnZ);
    EXPECT_EQ(m.pos(), Vector3f(1, 2, 3));
}

TEST(JointKinematicsTest, HingeAxisNeedNotBeOfUnitLength) {
    // A half turn about (1, 1, 0)/sqrt(2) is 2nn^T - I.
    TransMatrixf m;
    hinge(Vector3f(3, 3, 0), 0).forwardKinematics(m, {{0, 180}});
    const float halfTurn[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    expectRotation(m, halfTurn);
}

TEST(JointKinematicsTest, HingeRightMultipliesTheFrame) {
    // Starting from Rz(90), a quarter turn about the joint's x is Rz(90) * Rx(90): it turns about
    // the frame's own x axis, which the parent sees as y.
    TransMatrixf m = TransMatrixf::rotationZ(90);
    hinge(Vector3f(1, 0, 0), 1).forwardKinematics(m, {{1, 90}});
    // The opposite order, Rx(90) * Rz(90), would have (0, -1, 0) as its first row instead of (0,
    // 0, 1).
    const float expected[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    expectRotation(m, expected);
}

TEST(JointKinematicsTest, UniversalTurnsAboutTheFirstAxisThenTheSecond) {
    // Rz(90) * Ry(30) * Rx(60), multiplied out by hand; the position stays.
    TransMatrixf m = framed(TransMatrixf::rotZ(90), Vector3f(1, 2, 3));
    const UniversalJoint j = universal(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 4, 5);
    // Id 7 belongs to neither axis, so its 99 degrees must have no effect.
    const Joint::AngleMap angles{{4, 30}, {5, 60}, {7, 99}};
    j.forwardKinematics(m, angles);
    const float expected[3][3] = {
        {0, -0.5f, kHalfRoot3},
        {kHalfRoot3, kHalfRoot3 * 0.5f, 0.25f},
        {-0.5f, 0.75f, kHalfRoot3 * 0.5f},
    };
    expectRotation(m, expected);
    EXPECT_EQ(m.pos(), Vector3f(1, 2, 3));

    // The other order, Rz(90) * Rx(60) * Ry(30), is a different frame.
    const float otherOrder[3][3] = {
        {-kHalfRoot3 * 0.5f, -0.5f, 0.75f},
        {kHalfRoot3, 0, 0.5f},
        {-0.25f, kHalfRoot3, kHalfRoot3 * 0.5f},
    };
    float difference = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            difference += std::fabs(m.rot()(r, c) - otherOrder[r][c]);
    // The sum over the nine elements is about 1.6, far above the rounding tolerance, so the
    // comparison with expected really does tell the two orders apart.
    EXPECT_GT(difference, 0.5f);
}

TEST(JointKinematicsTest, BackwardUndoesForward) {
    // This axis and the second one of the universal joint are not of unit length, so both
    // directions have to treat the length alike.
    const HingeJoint h = hinge(Vector3f(0.3f, -1, 0.2f), 2);
    const UniversalJoint u = universal(Vector3f(1, 0, 0), Vector3f(0, 0.5f, 0.5f), 3, 4);
    const Joint* joints[] = {&h, &u};
    const Joint::AngleMap angleSets[] = {{{2, 37}, {3, -120}, {4, 75}}, {{2, -179}, {3, 0.5f}, {4, 180}}};
    const TransMatrixf start =
        framed(TransMatrixf::rotX(20) * TransMatrixf::rotY(-50), Vector3f(0.1f, 0, -2));
    for (const Joint* j : joints)
        for (const Joint::AngleMap& angles : angleSets) {
            SCOPED_TRACE(j->getName());
            // Each round starts from a fresh copy, so rounding errors do not add up across joints
            // and angle sets.
            TransMatrixf m = start;
            j->forwardKinematics(m, angles);
            // For two axes the turns must come off in reverse, since the inverse of A * B is B^-1
            // * A^-1; undoing the first axis first would not lead back to start.
            j->backwardKinematics(m, angles);
            expectNear(m, start, 1e-5f);
        }
}

TEST(JointKinematicsTest, MissingAnglesCountAsZeroAndTheMapStays) {
    const TransMatrixf start = framed(TransMatrixf::rotY(33), Vector3f(4, 5, 6));
    const Joint::AngleMap angles{{9, 45}};
    const HingeJoint h = hinge(Vector3f(0, 0, 1), 1);
    const UniversalJoint u = universal(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2, 3);
    const FixedJoint f;
    const Joint* joints[] = {&h, &u, &f};
    for (const Joint* j : joints) {
        SCOPED_TRACE(j->getName());
        TransMatrixf m = start;
        j->forwardKinematics(m, angles);
        // Exact equality, without a tolerance: a zero angle must not even add rounding noise.
        EXPECT_EQ(m, start);
        j->backwardKinematics(m, angles);
        EXPECT_EQ(m, start);
    }
    // Ids 1, 2 and 3 were looked up but not inserted, unlike in restricJointAngles, which adds
    // missing angles.
    EXPECT_EQ(angles, (Joint::AngleMap{{9, 45}}));
}

TEST(JointKinematicsTest, FixedJointNeverTurns) {
    const TransMatrixf start = framed(TransMatrixf::rotZ(10), Vector3f(1, 0, 0));
    TransMatrixf m = start;
    // Both ids have an angle, but a fixed joint has no axis that could ask for one.
    FixedJoint().forwardKinematics(m, {{0, 90}, {1, 90}});
    EXPECT_EQ(m, start);
}
