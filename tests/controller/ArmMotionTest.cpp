// The walking arms swing against the legs by a measure the shoulders can follow within a step.

#include <cmath>

#include <gtest/gtest.h>

#include "controller/ArmMotion.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

namespace {

using robot::humanoid::Nao;
using Vector3f = controller::ArmMotion::Vector3f;

class ArmMotionTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    unsigned int id(const char* name) const {
        return static_cast<unsigned int>(
            static_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot).getJointSensorId(name));
    }

    /** Arm angles with the left foot at forward position yl and the right at yr (pose frame, m). */
    controller::ArmMotion::AngleMap swing(float yl, float yr) const {
        controller::ArmMotion::AngleMap angles;
        controller::ArmMotion::control(angles, Vector3f(-0.055f, yl, 0.02f), Vector3f(0.055f, yr, 0.02f),
                                       Vector3f(0, 0, 0.35f));
        return angles;
    }
};

TEST_F(ArmMotionTest, FeetSideBySideHangTheArms) {
    const auto angles = swing(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(angles.at(id("laj1")), -90);
    EXPECT_FLOAT_EQ(angles.at(id("raj1")), -90);
    EXPECT_FLOAT_EQ(angles.at(id("laj3")), -90);
    EXPECT_FLOAT_EQ(angles.at(id("raj3")), 90);
    EXPECT_FLOAT_EQ(angles.at(id("laj4")), -15);
    EXPECT_FLOAT_EQ(angles.at(id("raj4")), 15);
}

TEST_F(ArmMotionTest, ArmOppositeTheLeadingFootSwingsForward) {
    const auto angles = swing(0, 0.1f);
    EXPECT_GT(angles.at(id("laj1")), -90);
    EXPECT_LT(angles.at(id("raj1")), -90);
    EXPECT_FLOAT_EQ(angles.at(id("laj1")) + 90, -(angles.at(id("raj1")) + 90));
}

// The longest strides a step makes: the swing foot goes from a full step behind the support foot to
// a full step ahead. The swing between them has to stay small enough for the shoulder to follow in
// one step at the servos' speed; a swing from stop to stop throws the walking robot round.
TEST_F(ArmMotionTest, FullStrideSwingsTheShouldersWithinTwentyDegrees) {
    constexpr float kLongestStep = 0.26f;
    constexpr float kShortestStepTime = 0.2f;
    constexpr float kServoSpeed = 351.8f;  // 6.14 rad/s, in degrees per second
    const auto back = swing(-kLongestStep, 0);
    const auto ahead = swing(kLongestStep, 0);
    for (const char* name : {"laj1", "raj1"}) {
        const float sweep = std::fabs(ahead.at(id(name)) - back.at(id(name)));
        EXPECT_LE(std::fabs(ahead.at(id(name)) + 90), 20) << name;
        EXPECT_LE(std::fabs(back.at(id(name)) + 90), 20) << name;
        EXPECT_LT(sweep / kShortestStepTime, kServoSpeed) << name;
    }
}

}  // namespace
