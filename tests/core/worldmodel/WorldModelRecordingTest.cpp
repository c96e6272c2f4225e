#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "WorldModelPerceptions.h"
#include "core/perception/GameState.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/SelfLocalization.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/ServerSamples.h"

using core::SelfLocalization;
using core::WorldModel;
using math::Vector3f;
using wmtest::Humanoid;

namespace {

class WorldModelRecordingTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {};

/**
 * The first 150 messages a right-side Nao received from the 0.7.2 server (uniform number 1 of
 * the second team): before its init it hangs above the spawn spot and sees the two corner flags
 * of one side line, then stands far away for a vision, then the server puts it down in its own
 * half, where it stands still. The server's monitor saw it there, in its own side's frame:
 */
const Vector3f kStoodCamera(-1.9727f, 1.0431f, 0.5343f);
const Vector3f kStoodTorso(-1.9727f, 1.0431f, 0.3793f);
constexpr float kStoodHeading = 0.6f;  // torso and camera alike: the head joints are straight

}  // namespace

TEST_F(WorldModelRecordingTest, RightSideStartUpStaysOnTheFieldAndSettlesWhereTheRobotStands) {
    const std::string path = std::string(QOR_TEST_DIR) + "core/worldmodel/right-startup.txt";
    WorldModel& wm = wmtest::quietWorldModel();
    int line = 0, standingVisions = 0;
    float worstCamera = 0, worstHeight = 0, worstHeading = 0, worstDirection = 0;
    for (const std::string& text : testsupport::readLines(path)) {
        ++line;
        const auto p = boost::make_shared<perception::Perception>(text);
        ASSERT_TRUE(wm.update(p)) << "line " << line;
        // Whatever the server does with the robot, no estimate leaves the field, no velocity is
        // faster than a robot, and no bone goes below the ground.
        ASSERT_TRUE(SelfLocalization::isOnField(wm.mMyVisionPos)) << "line " << line;
        ASSERT_TRUE(SelfLocalization::isOnField(wm.mDeadReckoningPos)) << "line " << line;
        ASSERT_TRUE(SelfLocalization::isOnField(wm.mMyPos)) << "line " << line;
        ASSERT_LE(std::hypot(wm.mMyVel.x(), wm.mMyVel.y()), SelfLocalization::kMaxSpeed) << "line " << line;
        for (const auto& [id, trans] : wm.mBoneTrans) {
            ASSERT_TRUE(SelfLocalization::isOnField(trans.pos())) << "bone " << id << " line " << line;
            ASSERT_GT(trans.pos().z(), -0.01f) << "bone " << id << " line " << line;
        }
        if (p->mGameState.mGameTime <= 0 || wm.mSupportFoot == Humanoid::ILLEGAL)
            continue;  // until the server has put the robot down and the game runs

        // Standing: every message, vision or not.
        const math::TransMatrix<float>& torso = wm.getBoneTrans(Humanoid::BODY);
        const float torsoHeading = math::atan2Deg(torso.rot()(1, 1), torso.rot()(0, 1));
        EXPECT_NEAR(wm.mMyVisionPos.z(), kStoodCamera.z(), 0.03f) << "line " << line;
        EXPECT_NEAR(torso.pos().z(), kStoodTorso.z(), 0.03f) << "line " << line;
        EXPECT_EQ(wm.mMyPos.z(), 0.0f) << "line " << line;
        EXPECT_NEAR(math::normalizeAngle(torsoHeading - kStoodHeading), 0.0f, 3.0f) << "line " << line;
        EXPECT_NEAR(math::normalizeAngle(wm.mMyBodyDirection - kStoodHeading), 0.0f, 3.0f) << "line " << line;
        const float camera = std::hypot(wm.mMyVisionPos.x() - kStoodCamera.x(), wm.mMyVisionPos.y() - kStoodCamera.y());
        const float heading = std::fabs(math::normalizeAngle(wm.mMyHeading - kStoodHeading));
        EXPECT_LT(camera, 0.10f) << "line " << line;
        EXPECT_LT(heading, 2.0f) << "line " << line;
        worstCamera = std::max(worstCamera, camera);
        worstHeight = std::max(worstHeight, std::fabs(wm.mMyVisionPos.z() - kStoodCamera.z()));
        worstHeading = std::max(worstHeading, heading);
        worstDirection =
            std::max(worstDirection, std::fabs(math::normalizeAngle(wm.mMyBodyDirection - kStoodHeading)));
        if (p->mVision)
            ++standingVisions;
    }
    EXPECT_GT(standingVisions, 20);
    std::cout << "[ worst ] " << standingVisions << " visions standing: camera " << worstCamera << " m, height "
              << worstHeight << " m, heading " << worstHeading << " deg, body direction " << worstDirection
              << " deg\n";
}

TEST_F(WorldModelRecordingTest, ALyingRobotsTiltStaysWithItsBodyWhenASolePressesOrTheFlagsSolveNoRotation) {
    // Two seconds of a Nao of the second team lying on its front in a 2v2 game on the 0.7.2
    // server, its monitor tilt 96 to 119 degrees from vertical throughout. Its toes press the
    // ground now and then (up to 20 N on a sole) while a jolt takes the accelerometer off
    // gravity's magnitude, and its camera near the ground sees five flags too nearly in one plane
    // to solve a rotation. The tilt read the body as upright for 0.3 s at a time (8 to 30
    // degrees), taken from the sole lying flat and then kept from the stale camera rotation.
    const std::string path = std::string(QOR_TEST_DIR) + "core/worldmodel/lying-front.txt";
    WorldModel& wm = wmtest::quietWorldModel();
    int line = 0;
    for (const std::string& text : testsupport::readLines(path)) {
        ++line;
        const auto p = boost::make_shared<perception::Perception>(text);
        ASSERT_TRUE(wm.update(p)) << "line " << line;
        if (line <= 3)
            continue;  // the first readings have nothing to carry on from
        EXPECT_LT(wm.mBodyAngles[0], -80.0f) << "line " << line;
        EXPECT_GT(wm.mBodyAngles[0], -140.0f) << "line " << line;
        EXPECT_TRUE(wm.isDived()) << "line " << line;
    }
    EXPECT_EQ(line, 101);
}

TEST_F(WorldModelRecordingTest, ABackRisesCrouchReadsItsTiltFromGravityOnceAtRest) {
    // Five seconds of a Nao of the second team in a 2v2 game on the 0.7.2 server: standing, it
    // falls onto its back at 417.2 s, lies until 419.1 s, sits up and folds until about 421.2 s,
    // then rests in the rise's crouch on both feet, the monitor's tilt 27 to 31 degrees forward. The gyro carried the tilt
    // through the rise to -125 degrees, face down, and it stayed so through the crouch while the
    // soles pressed the ground; the balance watch took the crouching robot for one lying on its
    // front and started the front get-up once the robot stood.
    const std::string path = std::string(QOR_TEST_DIR) + "core/worldmodel/back-rise-crouch.txt";
    WorldModel& wm = wmtest::quietWorldModel();
    int line = 0, crouching = 0;
    for (const std::string& text : testsupport::readLines(path)) {
        ++line;
        const auto p = boost::make_shared<perception::Perception>(text);
        ASSERT_TRUE(wm.update(p)) << "line " << line;
        if (p->mGameState.mGameTime < 421.5f)
            continue;
        ++crouching;
        EXPECT_GT(wm.mBodyAngles[0], -40.0f) << "line " << line;
        EXPECT_LT(wm.mBodyAngles[0], -15.0f) << "line " << line;
        EXPECT_FALSE(wm.isDived()) << "line " << line;
    }
    EXPECT_EQ(line, 251);
    EXPECT_GT(crouching, 20);
}
