#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleVisions.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/BallTracker.h"
#include "core/worldmodel/SelfLocalization.h"
#include "lib/math/Angle.h"
#include "support/ServerSamples.h"

using core::LocalizationState;
using core::SelfLocalization;
using math::Vector3f;
using testsupport::kBeamedCamera;
using testsupport::kBeamedHeading;

TEST(SelfLocalizationSampleTest, EveryVisionAfterTheBeamPutsTheCameraWhereTheRobotStood) {
    const std::string path = testsupport::samplePath("left-beam.txt");
    SKIP_WITHOUT_SAMPLES(path);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const std::vector<SampleVision> visions = readSampleVisions(path);
    ASSERT_GT(visions.size(), 10u);

    SelfLocalization localization;
    LocalizationState state;
    core::BallTracker tracker;
    core::BallState ball;
    float worstPosition = 0, worstHeading = 0, lowest = 1e9f, highest = -1e9f, worstBall = 0;
    int checked = 0;
    for (const SampleVision& sample : visions) {
        SelfLocalization::Input in;
        in.vision = &sample.vision;
        in.time = sample.time;
        in.acc = Vector3f(0.0f, 0.0f, 9.81f);
        localization.localization(in, state);
        tracker.updateBall(&sample.vision, state.mVisionSensorRotation, state.mMyVisionPos,
                           state.mMyVisionPos, checked, ball);
        if (sample.line < 2)
            continue;  // the beam shows from the second message on
        ++checked;
        const Vector3f& p = state.mMyVisionPos;
        const float horizontal = std::hypot(p.x() - kBeamedCamera.x(), p.y() - kBeamedCamera.y());
        const float heading = std::fabs(math::normalizeAngle(state.mMyHeading - kBeamedHeading));
        EXPECT_LT(horizontal, 0.1f) << "line " << sample.line << " at " << p.x() << ", " << p.y();
        EXPECT_LT(heading, 5.0f) << "line " << sample.line << " heading " << state.mMyHeading;
        worstPosition = std::max(worstPosition, horizontal);
        worstHeading = std::max(worstHeading, heading);
        // Before kick-off the ball lies on the centre spot.
        const float ballError = std::hypot(ball.mBallPos.x(), ball.mBallPos.y());
        EXPECT_LT(ballError, 0.1f) << "line " << sample.line << " ball at " << ball.mBallPos.x() << ", "
                                   << ball.mBallPos.y();
        worstBall = std::max(worstBall, ballError);
        lowest = std::min(lowest, p.z());
        highest = std::max(highest, p.z());
    }
    EXPECT_GT(checked, 10);
    std::cout << "[ worst ] " << checked << " visions: position " << worstPosition << " m, heading "
              << worstHeading << " deg, camera height " << lowest << " to " << highest << " m, ball "
              << worstBall << " m\n";
}

TEST(SelfLocalizationSampleTest, TwoFlagsOfOneSideLineGiveNoFix) {
    // Before its init the robot hangs above (0, -1) facing +y and sees just the two corner flags
    // of the far side line: circles around flags of equal y meet on no line, so this vision
    // fixes nothing and the camera stays where dead reckoning has it.
    const std::string path = testsupport::samplePath("left-startup.txt");
    SKIP_WITHOUT_SAMPLES(path);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const std::vector<SampleVision> visions = readSampleVisions(path);
    ASSERT_FALSE(visions.empty());
    const SampleVision& first = visions.front();
    ASSERT_EQ(first.line, 1);
    ASSERT_EQ(first.vision.getStaticFlagSet(),
              (std::set<perception::Vision::FID>{perception::Vision::F1L, perception::Vision::F1R}));

    SelfLocalization localization;
    LocalizationState state;
    state.mMyVisionPos = Vector3f(0.0f, -1.0f, 0.6f);
    SelfLocalization::Input in;
    in.vision = &first.vision;
    in.time = first.time;
    in.acc = Vector3f(0.0f, 0.0f, 9.81f);
    localization.localization(in, state);
    EXPECT_EQ(state.mMyVisionPos, Vector3f(0.0f, -1.0f, 0.6f));
    EXPECT_EQ(state.mIntegrationCount, 1);  // a dead-reckoning step, no fix

    // The next visions see the robot far away, then placed by the server and beamed: each jump
    // starts afresh, and no velocity ever comes from one.
    for (std::size_t i = 1; i < visions.size(); ++i) {
        in.vision = &visions[i].vision;
        in.time = visions[i].time;
        localization.localization(in, state);
        EXPECT_LE(std::hypot(state.mMyVel.x(), state.mMyVel.y()), SelfLocalization::kMaxSpeed)
            << "line " << visions[i].line;
        EXPECT_LE(std::fabs(state.mMyVel.z()), SelfLocalization::kMaxSpeed) << "line " << visions[i].line;
        EXPECT_TRUE(SelfLocalization::isOnField(state.mMyVisionPos)) << "line " << visions[i].line;
    }
    EXPECT_LT(std::hypot(state.mMyVisionPos.x() - kBeamedCamera.x(), state.mMyVisionPos.y() - kBeamedCamera.y()),
              0.1f);
}
