/*
 * Checks the records a joint keeps for its axes and the calculations made from them. Setters
 * address an axis by index and return whether it exists; readers given a wrong index answer with
 * defaults. From the stops come the range test, the middle of the range and the clamping of an
 * angle map, where an axis finds its angle through its id. Inverted, huge and NaN values are
 * covered too.
 */
#include "robot/device/joint/Joint.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"

using namespace robot::device;
using joint::FixedJoint;
using joint::HingeJoint;
using joint::Joint;
using joint::UniversalJoint;
using math::Vector3f;

namespace {

// The stops are stored as given: low may lie above high, and several tests below depend on such an
// inverted range being accepted.
HingeJoint hingeWithStops(float low, float high) {
    HingeJoint j;
    EXPECT_TRUE(j.setLowStopDeg(0, low));
    EXPECT_TRUE(j.setHighStopDeg(0, high));
    return j;
}

// Compares field by field, so a field added to DegreeOfFreedom has to be added here too, or a
// change to it goes unnoticed. A NaN in a compared field makes a record differ even from itself.
bool sameRecord(const Joint::DegreeOfFreedom& a, const Joint::DegreeOfFreedom& b) {
    return a.mId == b.mId && a.mAxis == b.mAxis && a.mMaxMotorForce == b.mMaxMotorForce &&
           a.mLowStopDeg == b.mLowStopDeg && a.mHighStopDeg == b.mHighStopDeg && a.mCFM == b.mCFM &&
           a.mStopCFM == b.mStopCFM && a.mStopERP == b.mStopERP && a.mFudgeFactor == b.mFudgeFactor &&
           a.mBounce == b.mBounce && a.mJointMaxSpeed == b.mJointMaxSpeed;
}

}  // namespace

TEST(JointTest, EachKindHasItsNumberOfAxes) {
    EXPECT_EQ(HingeJoint().getDegreesOfFreedom().size(), 1u);
    EXPECT_EQ(UniversalJoint().getDegreesOfFreedom().size(), 2u);
    EXPECT_EQ(FixedJoint().getDegreesOfFreedom().size(), 0u);
    // Until an id is set, the axis carries NO_ID as its key.
    EXPECT_EQ(HingeJoint().DOF(0).mId, Joint::DegreeOfFreedom::NO_ID);
}

TEST(JointTest, AttachHoldsBothBodiesAndReplacesEarlierOnes) {
    const auto a = boost::make_shared<Body>(), b = boost::make_shared<Body>(), c = boost::make_shared<Body>();
    HingeJoint j;
    j.attach(a, b);
    EXPECT_EQ(j.getBody1(), a);
    EXPECT_EQ(j.getBody2(), b);
    j.attach(c, a);
    EXPECT_EQ(j.getBody1(), c);
    EXPECT_EQ(j.getBody2(), a);
    // The count of 1 is the local variable alone; a reference left behind in the joint would make
    // it 2.
    EXPECT_EQ(b.use_count(), 1);  // released
    j.setAnchor(Vector3f(0, 0.1f, -0.2f));
    EXPECT_EQ(j.getAnchor(), Vector3f(0, 0.1f, -0.2f));
}

TEST(JointTest, PerAxisSettersWriteTheirAxisOnly) {
    UniversalJoint j;
    // The fields get different values, so a setter that writes to a neighbouring field shows up in
    // the reads below.
    EXPECT_TRUE(j.setMaxMotorForce(1, 10));
    EXPECT_TRUE(j.setLowStopDeg(1, -45));
    EXPECT_TRUE(j.setHighStopDeg(1, 45));
    EXPECT_TRUE(j.setCFM(1, 1e-8f));
    EXPECT_TRUE(j.setStopCFM(1, 2e-8f));
    EXPECT_TRUE(j.setStopERP(1, 0.8f));
    EXPECT_TRUE(j.setFudgeFactor(1, 1e-5f));
    EXPECT_TRUE(j.setBounce(1, 1));
    // The speed setters carry the axis in their name and count from one: Speed1 writes axis 0,
    // Speed2 axis 1.
    EXPECT_TRUE(j.setJointMaxSpeed1(6.1f));
    EXPECT_TRUE(j.setJointMaxSpeed2(6.2f));
    EXPECT_TRUE(j.setDegreeOfFreedomId(0, 7));
    EXPECT_TRUE(j.setDegreeOfFreedomId(1, 8));

    const Joint::DegreeOfFreedom& second = j.DOF(1);
    EXPECT_EQ(second.mMaxMotorForce, 10);
    EXPECT_EQ(second.mLowStopDeg, -45);
    EXPECT_EQ(second.mHighStopDeg, 45);
    EXPECT_EQ(second.mCFM, 1e-8f);
    EXPECT_EQ(second.mStopCFM, 2e-8f);
    EXPECT_EQ(second.mStopERP, 0.8f);
    EXPECT_EQ(second.mFudgeFactor, 1e-5f);
    EXPECT_EQ(second.mBounce, 1);
    EXPECT_EQ(second.mId, 8u);
    EXPECT_EQ(j.getLowStopDeg(1), -45);
    EXPECT_EQ(j.getHighStopDeg(1), 45);
    EXPECT_EQ(j.getJointMaxSpeed1(), 6.1f);
    EXPECT_EQ(j.getJointMaxSpeed2(), 6.2f);

    const Joint::DegreeOfFreedom& first = j.DOF(0);
    EXPECT_EQ(first.mId, 7u);
    // Still the defaults, although the same setters ran for axis 1.
    EXPECT_EQ(first.mLowStopDeg, 0);
    EXPECT_EQ(first.mMaxMotorForce, 0);
}

// An axis index comes from the scene file: one that names no axis of the joint must be refused
// without touching anything, and readers must not look outside the records.
TEST(JointTest, AxisIndexOutsideTheJointIsRefusedAndReadsAsEmpty) {
    HingeJoint hinge;
    UniversalJoint universal;
    FixedJoint fixed;
    struct Case {
        Joint* joint;
        int dof;
        bool valid;
    };
    // For the hinge and the universal joint the valid case comes first and leaves -10, 20 and id 3
    // in a record. The refused cases then run against non-default values, so a reader that fell
    // back to an existing axis would return -10 instead of 0. The fixed joint has no records, so
    // even index 0 is refused.
    const Case cases[] = {
        {&hinge, 0, true},        {&hinge, 1, false},    {&hinge, -1, false},    {&hinge, INT_MAX, false},
        {&hinge, INT_MIN, false}, {&universal, 1, true}, {&universal, 2, false}, {&universal, -1, false},
        {&fixed, 0, false},       {&fixed, -1, false},
    };
    for (const Case& c : cases) {
        Joint& j = *c.joint;
        SCOPED_TRACE(j.getName() + " axis " + std::to_string(c.dof));
        EXPECT_EQ(j.hasDegreeOfFreedom(c.dof), c.valid);
        // A copy, because the setters below work on the joint's own vector; a reference would
        // compare that vector with itself.
        const std::vector<Joint::DegreeOfFreedom> before = j.getDegreesOfFreedom();
        EXPECT_EQ(j.setMaxMotorForce(c.dof, 1), c.valid);
        EXPECT_EQ(j.setLowStopDeg(c.dof, -10), c.valid);
        EXPECT_EQ(j.setHighStopDeg(c.dof, 20), c.valid);
        EXPECT_EQ(j.setCFM(c.dof, 1), c.valid);
        EXPECT_EQ(j.setStopCFM(c.dof, 1), c.valid);
        EXPECT_EQ(j.setStopERP(c.dof, 1), c.valid);
        EXPECT_EQ(j.setFudgeFactor(c.dof, 1), c.valid);
        EXPECT_EQ(j.setBounce(c.dof, 1), c.valid);
        EXPECT_EQ(j.setDegreeOfFreedomId(c.dof, 3), c.valid);
        if (c.valid) {
            EXPECT_EQ(j.getLowStopDeg(c.dof), -10);
            EXPECT_EQ(j.getHighStopDeg(c.dof), 20);
            EXPECT_EQ(j.DOF(c.dof).mId, 3u);
            continue;
        }
        const std::vector<Joint::DegreeOfFreedom>& after = j.getDegreesOfFreedom();
        // Fatal, because the loop uses the size of after to index before.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(sameRecord(after[i], before[i])) << "record " << i << " changed";
        EXPECT_TRUE(sameRecord(j.DOF(c.dof), Joint::DegreeOfFreedom()));
        EXPECT_EQ(j.getLowStopDeg(c.dof), 0);
        EXPECT_EQ(j.getHighStopDeg(c.dof), 0);
        // Stops of 0 and 0 widened by the tolerance would accept an angle of 0, so false here
        // comes from the missing axis and not from the values of a default record.
        EXPECT_FALSE(j.inRange(c.dof, 0));
        EXPECT_EQ(j.getRangeBisector(c.dof), 0);
    }
}

TEST(JointTest, MaxSpeedNeedsTheAxisItNames) {
    HingeJoint hinge;
    EXPECT_TRUE(hinge.setJointMaxSpeed1(6));
    // A hinge has no second axis: the speed is refused, and reading it back gives 0, not the first
    // axis's 6.
    EXPECT_FALSE(hinge.setJointMaxSpeed2(7));
    EXPECT_EQ(hinge.getJointMaxSpeed1(), 6);
    EXPECT_EQ(hinge.getJointMaxSpeed2(), 0);

    FixedJoint fixed;
    EXPECT_FALSE(fixed.setJointMaxSpeed1(6));
    EXPECT_FALSE(fixed.setJointMaxSpeed2(7));
    EXPECT_EQ(fixed.getJointMaxSpeed1(), 0);
}

TEST(JointTest, MapAxisGivesUnitAxesAndReportsOthers) {
    EXPECT_EQ(Joint::mapAxis(0), Vector3f(1, 0, 0));
    EXPECT_EQ(Joint::mapAxis(1), Vector3f(0, 1, 0));
    EXPECT_EQ(Joint::mapAxis(2), Vector3f(0, 0, 1));
    for (int bad : {3, -1}) {
        // Capturing starts anew for each index, so the comparison covers exactly one message
        // including its line break.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Joint::mapAxis(bad), Vector3f());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[Joint Error] : do not know the mean of axis " + std::to_string(bad) + "\n");
    }
}

TEST(JointTest, AxisSettersByVectorAndByIndex) {
    HingeJoint hinge;
    // The vector is stored as given, with length 2, and is not normalised here.
    hinge.setAxis(Vector3f(0, 0, 2));
    EXPECT_EQ(hinge.DOF(0).mAxis, Vector3f(0, 0, 2));
    EXPECT_TRUE(hinge.setAxis(1));
    EXPECT_EQ(hinge.DOF(0).mAxis, Vector3f(0, 1, 0));

    UniversalJoint universal;
    universal.setAxis1(Vector3f(1, 0, 0));
    universal.setAxis2(Vector3f(0, 1, 0));
    EXPECT_EQ(universal.DOF(0).mAxis, Vector3f(1, 0, 0));
    EXPECT_EQ(universal.DOF(1).mAxis, Vector3f(0, 1, 0));
    EXPECT_TRUE(universal.setAxis1(2));
    EXPECT_TRUE(universal.setAxis2(0));
    EXPECT_EQ(universal.DOF(0).mAxis, Vector3f(0, 0, 1));
    EXPECT_EQ(universal.DOF(1).mAxis, Vector3f(1, 0, 0));

    // An unknown index is reported and leaves an axis that turns by nothing.
    testing::internal::CaptureStderr();
    // Unlike the setters that refuse a wrong axis index and change nothing, this one returns false
    // and still overwrites the axis, with the zero vector that mapAxis returns.
    EXPECT_FALSE(hinge.setAxis(3));
    EXPECT_FALSE(universal.setAxis2(-1));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(hinge.DOF(0).mAxis, Vector3f());
    EXPECT_EQ(universal.DOF(1).mAxis, Vector3f());
    // The failed call for the second axis has left the first one as it was.
    EXPECT_EQ(universal.DOF(0).mAxis, Vector3f(0, 0, 1));
}

TEST(JointTest, InRangeWidensTheStopsByThreeDegreesStrictly) {
    // Stops of -90 and 30 accept angles between -93 and 33 with both ends excluded, so -92.5
    // passes and 33 does not. NaN is refused because comparisons with it are false.
    const HingeJoint j = hingeWithStops(-90, 30);
    const struct {
        float angle;
        bool in;
    } cases[] = {
        {-93, false},  {-92.5f, true}, {0, true},
        {32.9f, true}, {33, false},    {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(j.inRange(0, c.angle), c.in) << c.angle;
}

TEST(JointTest, RangeBisectorTakesAnInvertedRangeTheOtherWayRound) {
    // A high stop below the low one is taken a full turn further: 150 to -120 becomes 150 to 240,
    // with the middle at 195, which is 195 - 360 = -165. Results are brought back by whole turns,
    // as in 1000 - 1080 = -80. Both -180 and 180 can come out: 170 to -170 gives 180, while -900 +
    // 720 gives -180.
    const struct {
        float low, high, mid;
    } cases[] = {
        {-90, 30, -30},  {170, -170, 180}, {150, -120, -165},  {-170, 170, 0},
        {-180, 180, 0},  {180, -180, 180}, {350, 370, 0},      {-350, -370, -180},
        {-360, -360, 0}, {720, 360, 0},    {-900, -900, -180}, {1000, 1000, -80},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(hingeWithStops(c.low, c.high).getRangeBisector(0), c.mid) << c.low << " " << c.high;
}

TEST(JointTest, RangeBisectorEndsForAnyStops) {
    const float big = std::numeric_limits<float>::max();
    // At 1e30 neighbouring floats lie far more than 360 apart, so a loop subtracting full turns
    // would never end. With the largest float, adding both stops in float would overflow to
    // infinity before the halving.
    for (float stop : {1e30f, -1e30f, big, -big}) {
        const float mid = hingeWithStops(stop, stop).getRangeBisector(0);
        EXPECT_GE(mid, -180) << stop;
        EXPECT_LE(mid, 180) << stop;
    }
    // An infinite or NaN stop has no middle; the answer is NaN and the call still returns.
    EXPECT_TRUE(std::isnan(hingeWithStops(0, std::numeric_limits<float>::infinity()).getRangeBisector(0)));
    EXPECT_TRUE(std::isnan(hingeWithStops(std::numeric_limits<float>::quiet_NaN(), 0).getRangeBisector(0)));
}

TEST(JointTest, RestrictClampsIntoTheStopsAndFillsMissingAngles) {
    HingeJoint j = hingeWithStops(10, 40);
    ASSERT_TRUE(j.setDegreeOfFreedomId(0, 4));

    // Id 1 is not an id of this joint, so its 99 has to survive.
    Joint::AngleMap angles{{1, 99}};
    j.restricJointAngles(angles);
    EXPECT_EQ(angles, (Joint::AngleMap{{1, 99}, {4, 10}}));  // 0 inserted, then clamped

    // The inverted rows show the order of the checks: the high stop is tested first, and an angle
    // moved to it is not tested again. With 40 and 10, an angle of 20 exceeds 10 and becomes 10,
    // while 0 does not exceed 10 but lies below 40 and becomes 40.
    const struct {
        float low, high, in, out;
    } cases[] = {
        {10, 40, 25, 25}, {10, 40, 50, 40}, {10, 40, -5, 10}, {10, 40, 40, 40},
        {40, 10, 0, 40},  {40, 10, 20, 10}, {40, 10, 50, 10},  // inverted: always one of the stops
    };
    for (const auto& c : cases) {
        HingeJoint k = hingeWithStops(c.low, c.high);
        ASSERT_TRUE(k.setDegreeOfFreedomId(0, 4));
        Joint::AngleMap m{{4, c.in}};
        k.restricJointAngles(m);
        EXPECT_EQ(m[4], c.out) << c.low << " " << c.high << " " << c.in;
    }

    Joint::AngleMap nan{{4, std::numeric_limits<float>::quiet_NaN()}};
    j.restricJointAngles(nan);
    // NaN is neither above the high stop nor below the low one, so it passes through; clamping
    // does not filter it out.
    EXPECT_TRUE(std::isnan(nan[4]));
}

TEST(JointTest, RestrictClampsBothAxesOfAUniversalJointAndFixedDoesNothing) {
    UniversalJoint j;
    ASSERT_TRUE(j.setLowStopDeg(0, -10) && j.setHighStopDeg(0, 10));
    ASSERT_TRUE(j.setLowStopDeg(1, 20) && j.setHighStopDeg(1, 30));
    ASSERT_TRUE(j.setDegreeOfFreedomId(0, 2) && j.setDegreeOfFreedomId(1, 3));
    Joint::AngleMap angles{{2, 15}};
    j.restricJointAngles(angles);
    // Axis 0 brings 15 down to its high stop of 10; axis 1 has no entry under id 3, so a 0 is
    // inserted and raised to its low stop of 20.
    EXPECT_EQ(angles, (Joint::AngleMap{{2, 10}, {3, 20}}));

    Joint::AngleMap untouched{{2, 15}};
    FixedJoint().restricJointAngles(untouched);
    EXPECT_EQ(untouched, (Joint::AngleMap{{2, 15}}));
}
