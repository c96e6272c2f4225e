#include "core/worldmodel/CameraFromBody.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "lib/math/Angle.h"
#include "lib/math/TransMatrix.h"
#include "robot/humanoid/Nao.h"
#include "support/ServerModel.h"

using core::CameraFromBody;
using math::Vector3f;
using robot::humanoid::Humanoid;

namespace {

/** Every bone of the Nao with the torso at the origin, for the joint angles given. */
Humanoid::MatrixMap bodyFrame(const Humanoid& nao, const Humanoid::AngleMap& angles) {
    Humanoid::MatrixMap bones;
    nao.forwardKinematics(Humanoid::BODY, math::TransMatrix<float>(), angles, bones);
    return bones;
}

/** The angle of a unit axis from the vertical, degrees. */
float fromVertical(const Vector3f& axis) {
    return static_cast<float>(std::acos(std::fabs(axis.z())) * 180.0 / math::kPi);
}

/** The accelerometer of a torso at rest tipped by the angle about its x axis. */
Vector3f restingTipped(float degrees) {
    return math::TransMatrix<float>::rotX(degrees).transposed() * Vector3f(0.0f, 0.0f, 9.81f);
}

}  // namespace

TEST(CameraFromBodyTest, HeightAndTiltOfTheCameraOverTheBearingFoot) {
    NAO_OR_SKIP();
    const Vector3f standingForce(0.0f, 0.0f, 22.0f);
    struct Case {
        const char* what;
        float headPitch;                 // joint 1, degrees
        std::optional<Vector3f> acc;     // the torso's accelerometer
        bool settled;                    // at rest for a while
        Vector3f force;                  // of the bearing foot, in its frame
        bool found;
        float cameraTilt;                // of the camera's up axis from the vertical, degrees
        float heightLow, heightHigh;     // m
    };
    // The real server's standing Nao carries its camera 0.534 to 0.539 m above the ground.
    const Case cases[] = {
        {"standing straight", 0, Vector3f(0.0f, 0.0f, 9.81f), true, standingForce, true, 0, 0.53f, 0.545f},
        {"no accelerometer", 0, std::nullopt, true, standingForce, true, 0, 0.53f, 0.545f},
        {"head pitched", 30, Vector3f(0.0f, 0.0f, 9.81f), true, standingForce, true, 30, 0.50f, 0.55f},
        {"tipped 12 degrees on an edge of the sole, at rest", 0, restingTipped(12), true, standingForce, true,
         12, 0.5f, 0.55f},
        {"rocking on an edge of the sole reads as tipped until it settles: the flat sole holds", 0,
         restingTipped(12), false, standingForce, true, 0, 0.53f, 0.545f},
        {"a walk's jolt reads as tipped: the flat sole holds", 0, Vector3f(0.0f, 3.0f, 11.0f), true,
         standingForce, true, 0, 0.53f, 0.545f},
        {"a foot that merely touches", 0, Vector3f(0.0f, 0.0f, 9.81f), true, {0.0f, 0.0f, 2.0f}, false, 0, 0, 0},
        {"lying on the back", 0, restingTipped(-90), true, standingForce, false, 0, 0, 0},
        // On its front the robot's soles stand on their toes and press the ground for a cycle now
        // and then, while the reading, off gravity's magnitude by a jolt, still points far
        // from the sole's normal: taken as a floor, the sole read the torso as 8 degrees tilted.
        {"lying on the front, jolted, a sole pressing", 0, restingTipped(-100) * 1.1f, true, standingForce, false,
         0, 0, 0},
        {"lying on the front, hips up, jolted", 0, restingTipped(-55) * 0.8f, false, standingForce, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Humanoid::AngleMap angles;
        angles[1] = c.headPitch;
        const Humanoid::MatrixMap bones = bodyFrame(nao, angles);
        for (const Humanoid::ESkeleton foot : {Humanoid::LFOOT, Humanoid::RFOOT}) {
            const auto camera = CameraFromBody::find(nao, bones, foot, c.force, c.acc, c.settled);
            ASSERT_EQ(camera.has_value(), c.found) << c.what;
            if (!camera)
                continue;
            const math::Matrix3f& r = camera->levelRotation;
            EXPECT_NEAR(fromVertical(Vector3f(r(0, 2), r(1, 2), r(2, 2))), c.cameraTilt, 0.1f) << c.what;
            EXPECT_GE(camera->height, c.heightLow) << c.what;
            EXPECT_LE(camera->height, c.heightHigh) << c.what;
        }
    }
}

TEST(CameraFromBodyTest, BentKneesLowerTheCamera) {
    NAO_OR_SKIP();
    // Knees bent with hips and ankles making up for it keep the torso upright over a flat sole,
    // as the walk stands (the legs' joints start at ids 10 and 16: hip pitch, knee, ankle pitch
    // are the third to fifth).
    const Vector3f force(0.0f, 0.0f, 22.0f);
    const Vector3f still(0.0f, 0.0f, 9.81f);
    const auto straight = CameraFromBody::find(nao, bodyFrame(nao, {}), Humanoid::LFOOT, force, still, true);
    ASSERT_TRUE(straight);
    float last = straight->height;
    for (const float bend : {20.0f, 40.0f, 60.0f}) {
        Humanoid::AngleMap angles;
        for (const unsigned int first : {10u, 16u}) {
            angles[first + 2] = bend / 2;
            angles[first + 3] = -bend;
            angles[first + 4] = bend / 2;
        }
        const auto camera = CameraFromBody::find(nao, bodyFrame(nao, angles), Humanoid::LFOOT, force, still, true);
        ASSERT_TRUE(camera) << bend;
        EXPECT_LT(camera->height, last - 0.002f) << bend;
        const math::Matrix3f& r = camera->levelRotation;
        EXPECT_NEAR(fromVertical(Vector3f(r(0, 2), r(1, 2), r(2, 2))), 0.0f, 0.5f) << bend;
        last = camera->height;
    }
    // Legs of 0.1 m thigh and shank bent 60 degrees at the knee are 0.027 m shorter.
    EXPECT_NEAR(straight->height - last, 0.027f, 0.005f);
}

TEST(CameraFromBodyTest, TheLevelFramesYawIsTheTorsosWhicheverFootBears) {
    NAO_OR_SKIP();
    // The left hip turned, as a stance may leave the feet turned a little against each other:
    // the camera's heading in the level frame is the same on either foot, and the same as with
    // straight legs, so that the yaw a fix gives that frame holds when the harder-pressing foot
    // changes.
    const int hip = nao.getJointSensorId("llj1");
    ASSERT_GE(hip, 0);
    const Vector3f force(0.0f, 0.0f, 22.0f);
    const Vector3f rest(0.0f, 0.0f, 9.81f);
    const auto heading = [&](float hipAngle, Humanoid::ESkeleton foot) {
        Humanoid::AngleMap angles;
        angles[static_cast<unsigned int>(hip)] = hipAngle;
        const auto camera = CameraFromBody::find(nao, bodyFrame(nao, angles), foot, force, rest, true);
        EXPECT_TRUE(camera) << hipAngle;
        return camera ? math::atan2Deg(camera->levelRotation(1, 1), camera->levelRotation(0, 1)) : 0.0f;
    };
    const float straight = heading(0.0f, Humanoid::LFOOT);
    // 5 degrees of hip turn the sole by 3.5 degrees about the vertical and tilt it as much.
    for (const float hipAngle : {-5.0f, 5.0f})
        for (const Humanoid::ESkeleton foot : {Humanoid::LFOOT, Humanoid::RFOOT})
            EXPECT_NEAR(math::normalizeAngle(heading(hipAngle, foot) - straight), 0.0f, 0.05f)
                << "hip " << hipAngle << " foot " << foot;
}

TEST(CameraFromBodyTest, TheCameraOverEachSoleIsTheJointsAlone) {
    NAO_OR_SKIP();
    // The same joints at rest on a flat sole and tipped on its edge (the accelerometer then gives
    // the torso's tilt): the camera over each sole stays, so that the camera does not seem to move
    // over a foot that stays put when the tilt's source changes. Straight legs stand the camera
    // half a metre above the soles.
    const Vector3f force(0.0f, 0.0f, 22.0f);
    const Humanoid::MatrixMap bones = bodyFrame(nao, {});
    const auto flat = CameraFromBody::find(nao, bones, Humanoid::LFOOT, force, Vector3f(0.0f, 0.0f, 9.81f), true);
    const auto tipped = CameraFromBody::find(nao, bones, Humanoid::LFOOT, force, restingTipped(12), true);
    ASSERT_TRUE(flat && tipped);
    EXPECT_EQ(flat->bearing, core::SelfLocalization::BodyCamera::Foot::Left);
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(flat->footToCamera[i][k], tipped->footToCamera[i][k], 1e-5f) << "sole " << i;
        EXPECT_GT(flat->footToCamera[i].z(), 0.45f) << "sole " << i;
        EXPECT_LT(std::hypot(flat->footToCamera[i].x(), flat->footToCamera[i].y()), 0.1f) << "sole " << i;
    }
    // Each sole's point is the centre between the feet it stands beside: with straight legs one.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(flat->footToCamera[0][k], flat->footToCamera[1][k], 1e-5f);
}
