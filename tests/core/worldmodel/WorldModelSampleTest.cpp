/*
 * Replays a recorded start-up message by message through the world model and compares the
 * resulting pose with the known place where the robot was beamed. One test checks the pose at
 * every vision and keeps the largest errors for a printed summary. The other slips a message with
 * an absurd time into the same recording and checks that it leaves no trace at the end. Both set
 * the team to the left side before the first update, and both are skipped when the recording is
 * absent.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "WorldModelPerceptions.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/ServerSamples.h"

using core::WorldModel;
using math::Vector3f;
using testsupport::kBeamedCamera;
using testsupport::kBeamedHeading;
using testsupport::kBeamedTorso;

namespace {

class WorldModelSampleTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {};

}  // namespace

TEST_F(WorldModelSampleTest, EveryMessageAfterTheBeamPutsTheRobotWhereItStood) {
    const std::string path = testsupport::samplePath("left-beam.txt");
    SKIP_WITHOUT_SAMPLES(path);
    // The server named the side in the game-state list of the start-up, as for this robot.
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    WorldModel& wm = wmtest::quietWorldModel();

    int line = 0, visions = 0, standing = 0;
    float worstCamera = 0, worstHeading = 0, worstPos = 0, worstDirection = 0, worstTilt = 0;
    // The extremes start far outside any real height, so the first vision replaces both.
    float lowestCamera = 1e9f, highestCamera = -1e9f, highestPos = 0;
    for (const std::string& text : testsupport::readLines(path)) {
        ++line;
        const auto p = boost::make_shared<perception::Perception>(text);
        ASSERT_TRUE(wm.update(p)) << "line " << line;
        // Every member the behaviour reads is a number on every message, vision or not.
        ASSERT_TRUE(math::isFinite(wm.mMyPos) && math::isFinite(wm.mBodyAngles) &&
                    std::isfinite(wm.mMyBodyDirection) && math::isFinite(wm.mMyVisionPos))
            << "line " << line;
        for (const auto& [id, trans] : wm.mBoneTrans)
            ASSERT_TRUE(math::isFinite(trans.pos())) << "bone " << id << " line " << line;
        // The finite checks above run for every message; the place is compared only when a vision
        // came with it.
        if (!p->mVision || line < 2)
            continue;  // the beam shows from the second message on
        ++visions;

        const Vector3f& camera = wm.mMyVisionPos;
        // Horizontal distance only. The height is held to its own, tighter limit further down,
        // once a foot supports the robot.
        const float cameraError = std::hypot(camera.x() - kBeamedCamera.x(), camera.y() - kBeamedCamera.y());
        // The difference is normalized before its size is taken, so headings of 179 and -179
        // degrees count as 2 apart, not 358.
        const float headingError = std::fabs(math::normalizeAngle(wm.mMyHeading - kBeamedHeading));
        EXPECT_LT(cameraError, 0.1f) << "line " << line << " camera at " << camera.x() << ", " << camera.y();
        EXPECT_LT(headingError, 5.0f) << "line " << line << " heading " << wm.mMyHeading;
        worstCamera = std::max(worstCamera, cameraError);
        worstHeading = std::max(worstHeading, headingError);
        // Taken before the support foot is checked, so the printed height range also covers
        // visions from before the landing.
        lowestCamera = std::min(lowestCamera, camera.z());
        highestCamera = std::max(highestCamera, camera.z());

        // Once it has landed from the beam, the robot stands on its feet below the torso, facing
        // where the camera faces.
        if (wm.mSupportFoot == robot::humanoid::Humanoid::ILLEGAL)
            continue;
        ++standing;
        // mMyPos is compared with the torso's place in the plane, while its height must be exactly
        // 0: it is the point on the ground under the torso.
        const float posError = std::hypot(wm.mMyPos.x() - kBeamedTorso.x(), wm.mMyPos.y() - kBeamedTorso.y());
        const float directionError = std::fabs(math::normalizeAngle(wm.mMyBodyDirection - kBeamedHeading));
        EXPECT_LT(posError, 0.15f) << "line " << line << " at " << wm.mMyPos.x() << ", " << wm.mMyPos.y();
        EXPECT_LT(directionError, 5.0f) << "line " << line << " body direction " << wm.mMyBodyDirection;
        EXPECT_GE(wm.mMyPos.z(), 0.0f);
        // On its feet the body knows its height better than vision does.
        EXPECT_NEAR(camera.z(), kBeamedCamera.z(), 0.03f) << "line " << line;
        EXPECT_NEAR(wm.getBoneTrans(robot::humanoid::Humanoid::BODY).pos().z(), kBeamedTorso.z(), 0.03f)
            << "line " << line;
        EXPECT_EQ(wm.mMyPos.z(), 0.0f) << "line " << line;
        worstPos = std::max(worstPos, posError);
        worstDirection = std::max(worstDirection, directionError);
        // The larger of the forward and sideways tilt, whichever its sign; the third angle is only
        // printed.
        worstTilt = std::max({worstTilt, std::fabs(wm.mBodyAngles[0]), std::fabs(wm.mBodyAngles[1])});
        highestPos = std::max(highestPos, wm.mMyPos.z());
    }
    // Guards against passing with nothing compared, since both kinds of skipped message leave the
    // loop early.
    EXPECT_GT(visions, 10);
    // At most four visions may lack a support foot: of 30 visions, at least 26 must be standing.
    EXPECT_GT(standing, visions - 5);
    // Standing still, upright.
    EXPECT_TRUE(wm.isStable());
    // Reads the state left by the last message of the recording, not one gathered over the run.
    EXPECT_FALSE(wm.isDiving() || wm.isDived() || wm.isLying() || wm.isLied() || wm.isLeftFall() ||
                 wm.isRightFall());
    // Before kick-off the ball lies on the centre spot.
    EXPECT_LT(std::hypot(wm.mBallPos.x(), wm.mBallPos.y()), 0.1f);
    // Printed on success too, to show how much room is left below the limits.
    std::cout << "[ worst ] " << visions << " visions: camera " << worstCamera << " m, heading "
              << worstHeading << " deg, camera height " << lowestCamera << " to " << highestCamera
              << " m; position " << worstPos << " m, body direction " << worstDirection << " deg, tilt "
              << worstTilt << " deg, ground height up to " << highestPos << " m\n[ last  ] mMyPos ("
              << wm.mMyPos.x() << ", " << wm.mMyPos.y() << ", " << wm.mMyPos.z() << "), mMyBodyDirection "
              << wm.mMyBodyDirection << ", mBodyAngles (" << wm.mBodyAngles[0] << ", " << wm.mBodyAngles[1]
              << ", " << wm.mBodyAngles[2] << ")\n";
}

TEST_F(WorldModelSampleTest, OneAbsurdTimeInARealRunIsRefusedAndTheWorldGoesOn) {
    const std::string path = testsupport::samplePath("left-beam.txt");
    SKIP_WITHOUT_SAMPLES(path);
    const std::vector<std::string> lines = testsupport::readLines(path);
    // Makes sure the 60th message exists and that at least 40 more follow it, enough to show the
    // world going on.
    ASSERT_GT(lines.size(), 100u);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    // One copy of a real message with an absurd time goes in after the 60th: a time the parser
    // takes and the world model must refuse, and one the parser refuses already.
    struct Case {
        const char* absurd;
    };
    const Case cases[] = {{"90000"}, {"900000"}};
    // The world models below are built directly, not through quietWorldModel, so the configuration
    // is made here first to keep its banner off the output.
    testing::internal::CaptureStdout();
    configuration::Configuration::GetSingleton();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        const std::string& real = lines[59];
        // The first closing bracket ends the number. For "(time (now 5.1))..." the tail kept is
        // "))...", and the new text reads "(time (now 90000))...".
        const std::string::size_type end = real.find(')');
        // A starts-with test: rfind from position 0 can only match there. Without this prefix the
        // first bracket might belong to another list.
        ASSERT_EQ(real.rfind("(time (now ", 0), 0u);
        const std::string broken = "(time (now " + std::string(c.absurd) + real.substr(end);

        // A new model for each case. One kept from the case before would already hold the
        // recording's last time, and the replay starts again from its first.
        WorldModel wm;
        testing::internal::CaptureStderr();
        // The checks inside the capture are EXPECT, not ASSERT: an early return would leave
        // standard error captured.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(wm.update(boost::make_shared<perception::Perception>(lines[i])))
                << c.absurd << " line " << i + 1;
            // The altered copy goes in right after its original, so the refusal is followed by the
            // 61st message, which must be accepted as usual.
            if (i == 59) {
                EXPECT_FALSE(wm.update(boost::make_shared<perception::Perception>(broken))) << c.absurd;
            }
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        // Covers the whole replay, the refused message included. Other text on standard error does
        // not fail the test.
        EXPECT_EQ(errors.find("[WARNING] WorldModel"), std::string::npos) << c.absurd << "\n" << errors;

        // Exact equality is fine here, as both times are parsed from the same text.
        EXPECT_EQ(wm.newest().mTime.mNow, perception::Perception(lines.back()).mTime.mNow) << c.absurd;
        // The step time shows whether the absurd time got into the average: a single step of tens
        // of thousands of seconds would swamp the 0.02 s ones.
        EXPECT_FLOAT_EQ(wm.getAverageStepTime(), 0.02f) << c.absurd;
        const Vector3f& camera = wm.mMyVisionPos;
        EXPECT_LT(std::hypot(camera.x() - kBeamedCamera.x(), camera.y() - kBeamedCamera.y()), 0.1f) << c.absurd;
        EXPECT_TRUE(wm.isStable()) << c.absurd;
    }
}
