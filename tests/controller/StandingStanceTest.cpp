// The standing stance of the keyframe data is the walk's standard stance, solved with the Nao's leg
// inverse kinematics: feet flat at (-d, 0, h) and (d, 0, h) of the pose frame on the ground, the torso
// 0.35 m up and leaning 10 degrees forward, and the walking arms at rest. Standing, walking and
// stopping join up only while the data holds these angles. When the model or the stance changes,
// this test prints the pose text to paste into data/nao_pose.txt.

#include <cmath>
#include <iomanip>
#include <sstream>

#include <gtest/gtest.h>

#include "controller/ArmMotion.h"
#include "controller/FixedAngleTrace.h"
#include "core/perception/JointPerception.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

namespace {

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;

/** The stance's torso height over the ground and forward lean. */
constexpr float kBodyHeight = 0.35f;
constexpr float kLeanDeg = -10.0f;
/** How far the data may lie from the derived angles, degrees. */
constexpr float kDataTolerance = 0.05f;
/** The standing poses of the data that hold the stance. */
const char* const kStancePoses[] = {"squat", "pituipq"};

class StandingStanceTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    const Nao& nao() const { return static_cast<const Nao&>(*robot::Robot::mTheRobot); }

    /** Solves the stance; false when a leg has no solution. */
    bool solve(Humanoid::AngleMap& angles) const {
        const float d = nao().getHalfFeetDistance();
        const float h = nao().getHalfFootHeight();
        Matrix body = Matrix::rotationX(kLeanDeg);
        body.pos() = math::Vector3f(0, 0, kBodyHeight);
        const Matrix left = Matrix::translation(math::Vector3f(-d, 0, h));
        const Matrix right = Matrix::translation(math::Vector3f(d, 0, h));
        nao().restricJointAngles(angles);
        const bool solved = nao().legInverseKinematics(true, body, left, angles) &&
                            nao().legInverseKinematics(false, body, right, angles);
        controller::ArmMotion::control(angles, left.pos(), right.pos(), body.pos());
        return solved;
    }

    /** The pose text of angles, two decimals, as the data file holds it. */
    std::string poseText(const Humanoid::AngleMap& angles) const {
        std::ostringstream out;
        for (const auto& [id, angle] : angles) {
            if (id > 1)
                out << nao().getJointSensorName(id) << ' ' << std::fixed << std::setprecision(2) << angle << ' ';
        }
        return out.str();
    }
};

TEST_F(StandingStanceTest, DataHoldsTheSolvedStance) {
    Humanoid::AngleMap angles;
    ASSERT_TRUE(solve(angles));
    testing::internal::CaptureStderr();
    controller::FixedAngleTrace::PoseMap poses;
    ASSERT_TRUE(controller::FixedAngleTrace::loadConfigFile(QOR_SOURCE_DIR "data/nao_pose.txt", poses));
    testing::internal::GetCapturedStderr();
    for (const char* name : kStancePoses) {
        ASSERT_EQ(poses.count(name), 1u) << name;
        const perception::JointPerception& pose = poses.at(name);
        std::string mismatches;
        for (const auto& [id, angle] : angles) {
            if (id > 1 && !(std::fabs(pose.jointAng(id) - angle) <= kDataTolerance))
                mismatches += nao().getJointSensorName(id) + " ";
        }
        EXPECT_EQ(mismatches, "") << "the pose \"" << name << "\" is not the solved stance, which is:\n"
                                  << poseText(angles);
    }
}

TEST_F(StandingStanceTest, SolvedStanceStandsOnFlatFeetUnderTheLeaningTorso) {
    Humanoid::AngleMap angles;
    ASSERT_TRUE(solve(angles));
    Matrix body = Matrix::rotationX(kLeanDeg);
    body.pos() = math::Vector3f(0, 0, kBodyHeight);
    Humanoid::MatrixMap mats;
    nao().forwardKinematics(Humanoid::BODY, body, angles, mats);
    const float d = nao().getHalfFeetDistance();
    const float h = nao().getHalfFootHeight();
    const struct {
        Humanoid::ESkeleton foot;
        float x;
    } feet[] = {{Humanoid::LFOOT, -d}, {Humanoid::RFOOT, d}};
    for (const auto& foot : feet) {
        const Matrix& m = mats.at(nao().getBoneId(foot.foot));
        EXPECT_NEAR(m.pos()[0], foot.x, 0.002f);
        EXPECT_NEAR(m.pos()[1], 0.0f, 0.002f);
        EXPECT_NEAR(m.pos()[2], h, 0.002f);
        // Flat: the sole's up axis is vertical.
        EXPECT_NEAR(m[8], 1.0f, 0.001f);
    }
}

}  // namespace
