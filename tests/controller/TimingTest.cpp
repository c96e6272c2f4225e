// The joint-speed controllers: via-point and plain control over the Nao's joints and stops, and the
// single-joint controls, against speeds worked out by hand.

#include <cmath>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "controller/Timing.h"
#include "core/action/Actions.h"
#include "core/action/JointAction.h"
#include "core/perception/Perception.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

namespace {

using controller::Timing;

/** Joint ids of the Nao: left hip pitch (stops -25, 100), left knee (-130, 1). */
constexpr unsigned int kHip = 18;
constexpr unsigned int kKnee = 19;

class TimingTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    // Angles are in degrees and rates in degrees per second. A joint left out of the list counts
    // as absent, which the test of missing joints relies on.
    static perception::JointPerception joints(std::initializer_list<std::tuple<unsigned, float, float>> list) {
        perception::JointPerception j;
        for (const auto& [id, angle, rate] : list) {
            j.mJoints[id].mAngle = angle;
            j.mJoints[id].mRate = rate;
        }
        return j;
    }

    /** The speed of id in degrees per second; NaN when the action has no entry. */
    static float degPerSecond(const Timing::ActionPtr& action, unsigned int id) {
        // The action stores radians per second, so the value is converted before it is compared.
        // The reference cast throws when the action is not a JointAction. A missing entry gives
        // NaN, which fails a near comparison, so it cannot pass for a speed of 0.
        const auto& speeds = dynamic_cast<const action::JointAction&>(*action).mJointSpeeds;
        const auto it = speeds.find(id);
        return it == speeds.end() ? NAN : static_cast<float>(it->second * 180.0 / M_PI);
    }
};

// Neither the present rates nor the following pose may influence the result here: both are given,
// yet the hip gets (30 - 10) / 0.04 = 500 and the knee (-60 + 20) / 0.04 = -1000 degrees per
// second.
TEST_F(TimingTest, ViaPointWithinTwoCyclesIsThePlainDifferenceOverTwoCycles) {
    const perception::JointPerception present = joints({{kHip, 10, 200}, {kKnee, -20, -50}});
    const Timing::AngleMap targets{{kHip, 30}, {kKnee, -60}};
    const Timing::AngleMap next{{kHip, 60}, {kKnee, -90}};
    // Zero, negative and NaN times must take the same branch as a short one. NaN compares false
    // with everything, so a reordered time check could let it through into the cubic.
    for (const float t : {0.02f, 0.0f, -1.0f, NAN}) {
        const Timing::ActionPtr a = Timing::control(present, targets, t, next, 0.5f);
        EXPECT_NEAR(degPerSecond(a, kHip), 20 / 0.04f, 0.01f) << t;
        EXPECT_NEAR(degPerSecond(a, kKnee), -40 / 0.04f, 0.01f) << t;
    }
}

// With no way to go, the joint follows the cubic v * s * (1 - s / t)^2, which starts at the
// present rate v and comes to rest on the target. The speed sent is the mean over its first two
// cycles, 0.04 s.
TEST_F(TimingTest, ViaPointBrakesAJointThatIsAtItsTarget) {
    const struct {
        float time;
        float rate;
    } cases[] = {{0.02f, 90}, {0.2f, 90}, {1.0f, -40}};
    for (const auto& c : cases) {
        const Timing::ActionPtr a =
            Timing::control(joints({{kHip, 30, c.rate}}), Timing::AngleMap{{kHip, 30}}, c.time, {}, -1);
        // The planned time is one cycle longer than the requested one. For 0.02 s, t is 0.04 and
        // the factor is 0, a full stop; for 0.2 s, t is 0.22 and 90 becomes about 60.2 degrees per
        // second.
        const float t = std::max(c.time, 0.02f) + 0.02f;
        const float expected = c.rate * (1 - 0.04f / t) * (1 - 0.04f / t);
        EXPECT_NEAR(degPerSecond(a, kHip), expected, 1e-3f) << c.time;
    }
}

TEST_F(TimingTest, ViaSpeedOnlyWhenTheJointKeepsTurningTheSameWay) {
    // From rest, 30 degrees to go in T = 0.52 s.
    const perception::JointPerception present = joints({{kHip, 0, 0}});
    const Timing::AngleMap targets{{kHip, 30}};
    const float t = 0.52f;
    // The cubic from rest is a2 * s^2 + a3 * s^3, reaching d1 at time t with speed via. Dividing
    // its value at s = 0.04 by 0.04 gives the mean speed returned here, hence the factors 0.04 and
    // 0.0016.
    auto cubic = [t](float d1, float via) {
        const float a2 = 3 * d1 / (t * t) - via / t;
        const float a3 = -2 * d1 / (t * t * t) + via / (t * t);
        return 0.04f * a2 + 0.0016f * a3;
    };
    const struct {
        const char* what;
        float next;
        float nextTime;
        // Speed at the target: the mean of this leg's and the next leg's average speeds, (57.7 +
        // 100) / 2 = 78.8 for the first case. It is 0 when the direction reverses or the next time
        // is negative, even if a next pose is given.
        float via;
    } cases[] = {
        {"on the same way", 60, 0.3f, 0.5f * (30 / t + 30 / 0.3f)},
        {"turning back", 0, 0.3f, 0},
        {"no following pose", 60, -1, 0},
    };
    // A higher speed at the target means a gentler start: about 7.0 degrees per second with the
    // via speed of 78.8, against about 12.6 when the joint must stop there.
    for (const auto& c : cases) {
        const Timing::ActionPtr a = Timing::control(present, targets, 0.5f, Timing::AngleMap{{kHip, c.next}}, c.nextTime);
        EXPECT_NEAR(degPerSecond(a, kHip), cubic(30, c.via), 1e-3f) << c.what;
    }
}

// The cubic would give about -1520 degrees per second here, opposite to the 10 degrees still to
// go. The fallback divides by the lengthened time, 0.3 + 0.02 s. A joint already at its target is
// different: there the braking speed keeps the sign of its rate.
TEST_F(TimingTest, ViaPointNeverTurnsAwayFromTheTarget) {
    // Turning fast the wrong way: the cubic would keep going; the constant speed to the target is sent.
    const Timing::ActionPtr a =
        Timing::control(joints({{kHip, 0, -2000}}), Timing::AngleMap{{kHip, 10}}, 0.3f, {}, -1);
    EXPECT_NEAR(degPerSecond(a, kHip), 10 / 0.32f, 1e-3f);
}

// Clamping has to come before the speed is worked out: the knee then gets -30 / 0.3 = -100 rather
// than -70 / 0.3, about -233 degrees per second. Plain control divides by the given time itself,
// without the extra cycle of the via-point control.
TEST_F(TimingTest, TargetsBeyondAStopActAsTheStop) {
    const perception::Perception present = [] {
        perception::Perception p;
        p.mJointPerception = joints({{kHip, 100, 0}, {kKnee, -100, 0}});
        return p;
    }();
    // The hip rests on its high stop: no turn. The knee is sent to its low stop, -130, not -170.
    const Timing::ActionPtr a = Timing::control(present, Timing::AngleMap{{kHip, 150}, {kKnee, -170}}, 0.3f);
    EXPECT_NEAR(degPerSecond(a, kHip), 0, 1e-4f);
    EXPECT_NEAR(degPerSecond(a, kKnee), -30 / 0.3f, 1e-3f);
}

// Times below 0.04 s are raised to it, so a zero time causes no division by zero and all three
// cases give 500 degrees per second.
TEST_F(TimingTest, PlainControlNeedsAtLeastTwoCycles) {
    perception::Perception present;
    present.mJointPerception = joints({{kHip, 0, 0}});
    for (const float t : {0.01f, 0.04f, 0.0f}) {
        const Timing::ActionPtr a = Timing::control(present, Timing::AngleMap{{kHip, 20}}, t);
        EXPECT_NEAR(degPerSecond(a, kHip), 20 / 0.04f, 1e-2f) << t;
    }
}

TEST_F(TimingTest, OnlyJointsThatArePresentAndNotTheHeadGetASpeed) {
    // Head joint 0 is present and has a target, so its missing entry shows that the head is
    // skipped by id, not because its state is unknown.
    perception::Perception present;
    present.mJointPerception = joints({{0, 0, 0}, {kHip, 0, 0}});
    const Timing::AngleMap targets{{0, 40}, {1, 10}, {kHip, 20}, {kKnee, -40}};
    const Timing::ActionPtr plain = Timing::control(present, targets, 0.5f);
    const Timing::ActionPtr via = Timing::control(present.mJointPerception, targets, 0.5f, targets, -1);
    for (const Timing::ActionPtr& a : {plain, via}) {
        EXPECT_TRUE(std::isnan(degPerSecond(a, 0)));
        EXPECT_TRUE(std::isnan(degPerSecond(a, 1)));
        // The knee is absent from the present state: it keeps the 0 every joint command starts with.
        EXPECT_FLOAT_EQ(degPerSecond(a, kKnee), 0);
        EXPECT_GT(degPerSecond(a, kHip), 0);
    }
}

// The rates of 999 in the target pose are bait: an overload that used them would differ from the
// one that gets bare angles.
TEST_F(TimingTest, PoseOverloadsReadTheAnglesOfTheJointStates) {
    perception::Perception present;
    present.mJointPerception = joints({{kHip, 10, 0}, {kKnee, -10, 0}});
    const perception::JointPerception pose = joints({{kHip, 30, 999}, {kKnee, -50, 999}});
    const Timing::ActionPtr fromPose = Timing::control(present, pose, 0.4f);
    const Timing::ActionPtr fromMap = Timing::control(present, pose.jointAngles(), 0.4f);
    const Timing::ActionPtr viaPose = Timing::control(present.mJointPerception, pose, 0.4f, pose, -1);
    const Timing::ActionPtr viaMap = Timing::control(present.mJointPerception, pose.jointAngles(), 0.4f,
                                                     pose.jointAngles(), -1);
    for (const unsigned int id : {kHip, kKnee}) {
        EXPECT_FLOAT_EQ(degPerSecond(fromPose, id), degPerSecond(fromMap, id));
        EXPECT_FLOAT_EQ(degPerSecond(viaPose, id), degPerSecond(viaMap, id));
    }
}

// The difference is wrapped into a half turn before the division: 170 to -170 is +20 degrees, and
// 370 and -350 both mean 10. Unlike the pose controls there is no two-cycle minimum; 90 degrees in
// 0.001 s would be 90000 and is cut to 8900, where a minimum of 0.04 s would give 2250.
TEST_F(TimingTest, SingleJointTurnsTheShortWayWithinTheSpeedLimit) {
    const struct {
        const char* what;
        float present;
        float target;
        float time;
        float expected;
    } cases[] = {
        {"plain", 10, 40, 0.5f, 60},
        {"across the half turn", 170, -170, 0.1f, 200},
        {"wrapped inputs", 370, -350, 0.1f, 0},
        {"limited", 0, 90, 0.001f, 8900},
        {"limited the other way", 0, -90, 0.001f, -8900},
    };
    for (const auto& c : cases) {
        const Timing::ActionPtr a = boost::make_shared<action::JointAction>();
        Timing::controlJointAngle(a, kHip, c.present, c.target, c.time);
        EXPECT_NEAR(degPerSecond(a, kHip), c.expected, 0.01f) << c.what;
    }
}

TEST_F(TimingTest, SingleJointLeavesHeadsAndOtherActionsAlone) {
    const Timing::ActionPtr joints = boost::make_shared<action::JointAction>();
    Timing::controlJointAngle(joints, 0, 0, 30, 0.5f);
    EXPECT_TRUE(std::isnan(degPerSecond(joints, 0)));
    const Timing::ActionPtr bundle = boost::make_shared<action::Actions>();
    Timing::controlJointAngle(bundle, kHip, 0, 30, 0.5f);  // no joint action: nothing to set, no crash
}

// The matrix supplies the present angle and 10 is the target, so a pitch of 30 gives (10 - 30) /
// 0.5 = -40 degrees per second and a pitch of -45 gives 110.
TEST_F(TimingTest, AngleYIsTheElevationOfTheSecondAxis) {
    const struct {
        float pitch;
        float expected;
    } cases[] = {{0, 0}, {30, 30}, {-45, -45}};
    for (const auto& c : cases) {
        const math::TransMatrix<float> m = math::TransMatrix<float>::rotationX(c.pitch);
        const Timing::ActionPtr a = boost::make_shared<action::JointAction>();
        Timing::controlJointToAngleY(a, kHip, m, 10, 0.5f);
        EXPECT_NEAR(degPerSecond(a, kHip), (10 - c.expected) / 0.5f, 0.01f) << c.pitch;
    }
}

}  // namespace
