// Head control: the mode each view leads to, and the head speeds each mode chooses, from hand-made
// visions and head joint angles.

#include <cmath>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/action/JointAction.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/CameraMotion.h"

namespace {

using perception::Vision;
using task::CameraMotion;

constexpr Vision::FID kFlags[] = {Vision::F1L, Vision::F2L, Vision::G1R, Vision::G2R};

class CameraMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        CameraMotion::mLostBallCycles = 0;
        core::WorldModel& wm = mClock.worldModel();
        wm.mHeadPanSpeed = wm.mHeadTiltSpeed = 0;
        wm.mBallSearchDirection = wm.mFlagSearchDirection = false;
        wm.mBallSearchTurnTime = 0;
        wm.mLastVisionTime = 0;
    }

    /** The newest perception at t: a vision with the ball (or not) and that many flags, the head at pan and tilt. */
    perception::Perception& view(float t, bool ball, int flags, float pan = 0, float tilt = 0) {
        perception::Perception& p = mClock.at(t);
        p.mVision = boost::make_shared<Vision>();
        if (ball)
            p.mVision->mObjectPol[Vision::B] = math::Vector3f(2, 0, -20);
        for (int i = 0; i < flags; ++i)
            p.mVision->mObjectPol[kFlags[i]] = math::Vector3f(5, 10, 0);
        p.mJointPerception.mJoints[0].mAngle = pan;
        p.mJointPerception.mJoints[1].mAngle = tilt;
        return p;
    }

    /** The head speeds of the cycle's command, degrees per second; NaN for a joint without an entry. */
    struct Head {
        float pan;
        float tilt;
    };
    static Head head(const task::Task::ActionPtr& action) {
        const auto& speeds = dynamic_cast<const action::JointAction&>(*action).mJointSpeeds;
        auto deg = [&](unsigned int id) {
            const auto it = speeds.find(id);
            return it == speeds.end() ? NAN : static_cast<float>(it->second * 180.0 / M_PI);
        };
        return {deg(0), deg(1)};
    }

    static Head perform() {
        CameraMotion camera(nullptr);
        return head(camera.perform());
    }

    testsupport::MotionClock mClock;
};

TEST_F(CameraMotionTest, BallAndTwoFlagsHoldTheHeadStill) {
    mClock.worldModel().mHeadPanSpeed = 500;
    CameraMotion::mLostBallCycles = 100;
    view(5, true, 2);
    const Head h = perform();
    EXPECT_FLOAT_EQ(h.pan, 0);
    EXPECT_FLOAT_EQ(h.tilt, 0);
    EXPECT_FLOAT_EQ(mClock.worldModel().mHeadPanSpeed, 0);
    EXPECT_FLOAT_EQ(mClock.worldModel().mHeadTiltSpeed, 0);
    EXPECT_EQ(CameraMotion::mLostBallCycles, 0);
}

TEST_F(CameraMotionTest, BallWithFewFlagsFollowsTheBallUntilThreeSecondsWithoutLocalising) {
    const struct {
        float sinceVision;
        float pan;
        float tilt;
    } cases[] = {
        {2.99f, 0, 0},      // ball at 0 across, -20 up: inside the window
        {3.0f, 500, 0},     // head level: sweep for flags, pan positive (direction reset from p >= 0 earlier)
    };
    for (const auto& c : cases) {
        mClock.worldModel().mLastVisionTime = 10;
        mClock.worldModel().mBallPolar = math::Vector3f(2, 0, -20);
        mClock.worldModel().mFlagSearchDirection = true;
        view(10 + c.sinceVision, true, 1);
        const Head h = perform();
        EXPECT_FLOAT_EQ(h.pan, c.pan) << c.sinceVision;
        EXPECT_FLOAT_EQ(h.tilt, c.tilt) << c.sinceVision;
        EXPECT_EQ(CameraMotion::mLostBallCycles, 100);
    }
}

TEST_F(CameraMotionTest, TenCyclesTurnBackToTheLastBallThenTheSweepBegins) {
    mClock.worldModel().mBallPolar = math::Vector3f(3, -25, 5);
    for (int cycle = 1; cycle <= 10; ++cycle) {
        view(cycle * 0.02f, false, 4);
        const Head h = perform();
        EXPECT_FLOAT_EQ(h.pan, -500) << cycle;
        EXPECT_FLOAT_EQ(h.tilt, 500) << cycle;
    }
    view(0.22f, false, 4);
    const Head h = perform();
    EXPECT_FLOAT_EQ(std::fabs(h.pan), CameraMotion::kBallSweepSpeed);
    EXPECT_EQ(CameraMotion::mLostBallCycles, 100);
    // A perception without vision counts as no ball as well.
    mClock.at(0.24f);
    EXPECT_FLOAT_EQ(std::fabs(perform().pan), CameraMotion::kBallSweepSpeed);
}

TEST_F(CameraMotionTest, TurnBackGoesPositiveForABallStraightAhead) {
    mClock.worldModel().mBallPolar = math::Vector3f(3, 0, -0.5f);
    view(1, false, 0);
    const Head h = perform();
    EXPECT_FLOAT_EQ(h.pan, 500);
    EXPECT_FLOAT_EQ(h.tilt, -500);
    EXPECT_FLOAT_EQ(mClock.worldModel().mHeadPanSpeed, 500);
    EXPECT_FLOAT_EQ(mClock.worldModel().mHeadTiltSpeed, -500);
}

TEST_F(CameraMotionTest, FollowingKeepsTheBallInTheWindow) {
    const struct {
        float h;
        float v;
        float pan;
        float tilt;
    } cases[] = {
        {5, -20, 0, 0}, {5, -35, 0, -100}, {15, -5, 100, 100}, {-15, -20, -100, 0},
        {10, -10, 0, 0}, {-10, -30, 0, 0},
    };
    for (const auto& c : cases) {
        mClock.worldModel().mBallPolar = math::Vector3f(2, c.h, c.v);
        CameraMotion camera(nullptr);
        const Head h = head(camera.stickToBall());
        EXPECT_FLOAT_EQ(h.pan, c.pan) << c.h << " " << c.v;
        EXPECT_FLOAT_EQ(h.tilt, c.tilt) << c.h << " " << c.v;
        EXPECT_FLOAT_EQ(mClock.worldModel().mHeadPanSpeed, c.pan);
        EXPECT_FLOAT_EQ(mClock.worldModel().mHeadTiltSpeed, c.tilt);
    }
}

TEST_F(CameraMotionTest, BallSweepReversesBeyondItsStopsAtMostOncePerPause) {
    const struct {
        const char* what;
        float pan;
        float sinceTurn;
        bool reversed;
    } cases[] = {
        {"turned last 0.05 s ago", 120, 0.05f, false},
        {"turned last 0.1 s ago", 120, 0.1f, true},
        {"the other stop", -120, 0.1f, true},
        {"within the stops", 100, 1, false},
    };
    for (const auto& c : cases) {
        core::WorldModel& wm = mClock.worldModel();
        wm.mBallSearchDirection = true;
        wm.mBallSearchTurnTime = 20 - c.sinceTurn;
        view(20, false, 0, c.pan, 0);
        CameraMotion camera(nullptr);
        const Head h = head(camera.searchBall());
        // This cycle still turns the way it went; a reversal shows from the next one.
        EXPECT_FLOAT_EQ(h.pan, CameraMotion::kBallSweepSpeed) << c.what;
        EXPECT_EQ(wm.mBallSearchDirection, !c.reversed) << c.what;
        EXPECT_FLOAT_EQ(wm.mBallSearchTurnTime, c.reversed ? 20 : 20 - c.sinceTurn) << c.what;
    }
}

TEST_F(CameraMotionTest, BallSweepTiltsDownOnlyFromAboveThirtyDegrees) {
    const struct {
        float tilt;
        bool entry;
    } cases[] = {{30, false}, {30.5f, true}, {-40, false}};
    for (const auto& c : cases) {
        mClock.worldModel().mHeadTiltSpeed = 77;
        view(20, false, 0, 0, c.tilt);
        CameraMotion camera(nullptr);
        const Head h = head(camera.searchBall());
        if (c.entry) {
            EXPECT_FLOAT_EQ(h.tilt, -150) << c.tilt;
            EXPECT_FLOAT_EQ(mClock.worldModel().mHeadTiltSpeed, -150);
        } else {
            EXPECT_TRUE(std::isnan(h.tilt)) << c.tilt;
            EXPECT_FLOAT_EQ(mClock.worldModel().mHeadTiltSpeed, 77);
        }
    }
}

TEST_F(CameraMotionTest, FlagSearchLevelsTheHeadThenSweepsBetweenSeventyDegrees) {
    const struct {
        const char* what;
        float pan;
        float tilt;
        bool directionBefore;
        float expectPan;
        float expectTilt;
        bool directionAfter;
    } cases[] = {
        {"low head, turned left", 10, -7, false, 0, 500, true},
        {"high head, turned right", -10, 7, true, 0, -500, false},
        {"level, beyond the right end", -71, 0, false, 500, 0, true},
        {"level, beyond the left end", 71, 6.9f, true, -500, 0, false},
        {"level, between the ends", 30, 0, true, 500, 0, true},
        {"level, between the ends, the other way", 30, -6.9f, false, -500, 0, false},
    };
    for (const auto& c : cases) {
        core::WorldModel& wm = mClock.worldModel();
        wm.mFlagSearchDirection = c.directionBefore;
        view(20, true, 0, c.pan, c.tilt);
        CameraMotion camera(nullptr);
        const Head h = head(camera.searchFlags());
        EXPECT_FLOAT_EQ(h.pan, c.expectPan) << c.what;
        EXPECT_FLOAT_EQ(h.tilt, c.expectTilt) << c.what;
        EXPECT_EQ(wm.mFlagSearchDirection, c.directionAfter) << c.what;
        EXPECT_FLOAT_EQ(wm.mHeadPanSpeed, c.expectPan) << c.what;
        EXPECT_FLOAT_EQ(wm.mHeadTiltSpeed, c.expectTilt) << c.what;
    }
}

TEST(CameraMotionStopsTest, SpeedsEndShortOfTheStopTheJointTurnsToward) {
    // Stops at -120 and 120: a command lasts 0.06 s and ends 0.5 degrees short of the stop.
    const struct {
        const char* what;
        float angle;
        float speed;
        float expected;
    } cases[] = {
        {"far from the stop", 0, 500, 500},
        {"near the stop", 110, 500, 9.5f / 0.06f},
        {"near the other stop", -118, -500, -1.5f / 0.06f},
        {"at the margin", 119.5f, 50000, 0},
        {"bounced beyond the stop", 120.48f, 500, 0},
        {"at the stop, turning away", 120.48f, -500, -500},
        {"holding still", 120, 0, 0},
        {"no angle", NAN, 500, 500},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CameraMotion::speedShortOfStop(c.angle, c.speed, -120, 120), c.expected, 0.01f) << c.what;
}

class CameraMotionNaoTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    testsupport::MotionClock mClock;
};

TEST_F(CameraMotionNaoTest, TheCommandHoldsBothHeadJointsShortOfTheirStops) {
    // The Nao's pan stops at +-120 degrees, its tilt at +-45, and neither turns faster than 351.77
    // degrees per second. The ball sweep drives the pan at 50000 degrees per second and leaves the
    // tilt as it was, turning down at 150. Each joint turns on for a cycle at the speed sent last,
    // then for 0.06 s at the new one, which ends 0.5 degrees short of the stop.
    const struct {
        const char* what;
        float pan, tilt;          // perceived, degrees
        float lastPan, lastTilt;  // sent last, degrees per second
        float expectPan, expectTilt;
    } cases[] = {
        {"both far from their stops", 0, 0, 0, -150, 50000, -150},
        {"both near, from rest", 118.5f, -40, 0, 0, 1.0f / 0.06f, 0},
        {"both near, turning at speed", 110, -40, 50000, -150, (9.5f - 7.0354f) / 0.06f, -1.5f / 0.06f},
        {"the tilt reaches its margin in the cycle before", 0, -42, 0, -150, 50000, 0},
    };
    for (const auto& c : cases) {
        core::WorldModel& wm = mClock.worldModel();
        CameraMotion::mLostBallCycles = 100;
        wm.mBallSearchDirection = true;
        wm.mBallSearchTurnTime = 0;
        wm.mHeadPanSpeed = c.lastPan;
        wm.mHeadTiltSpeed = c.lastTilt;
        perception::Perception& p = mClock.at(20);
        p.mVision = boost::make_shared<Vision>();
        p.mJointPerception.mJoints[0].mAngle = c.pan;
        p.mJointPerception.mJoints[1].mAngle = c.tilt;
        CameraMotion camera(nullptr);
        const task::Task::ActionPtr command = camera.perform();
        const auto& speeds = dynamic_cast<const action::JointAction&>(*command).mJointSpeeds;
        ASSERT_EQ(speeds.count(0), 1u) << c.what;
        EXPECT_NEAR(speeds.at(0) * 180.0 / M_PI, c.expectPan, 0.05) << c.what;
        EXPECT_NEAR(wm.mHeadPanSpeed, c.expectPan, 0.05f) << c.what;
        // The tilt gets an entry only where it has to change; its repeats follow the world model.
        if (c.expectTilt != c.lastTilt) {
            ASSERT_EQ(speeds.count(1), 1u) << c.what;
            EXPECT_NEAR(speeds.at(1) * 180.0 / M_PI, c.expectTilt, 0.05) << c.what;
        } else {
            EXPECT_EQ(speeds.count(1), 0u) << c.what;
        }
        EXPECT_NEAR(wm.mHeadTiltSpeed, c.expectTilt, 0.05f) << c.what;
    }
}

TEST_F(CameraMotionTest, AGlanceTurnsTheHeadTowardThePlaceUnlessLocalisationIsLost) {
    // The player at the origin facing +y (90 degrees); the head starts at pan 10, tilt -20.
    const struct {
        const char* what;
        math::Vector2f at;
        float sinceVision;
        float pan;   // expected pan speed, degrees per second
        float tilt;  // expected tilt speed
    } cases[] = {
        {"left of the torso, near: as far as a command goes", {-0.5f, 0.5f}, 0.1f, 350, -250},
        {"right of the torso, a little", {0.1f, 0.6f}, 0.1f, (-9.46f - 10) / 0.06f, -250},
        {"behind: held inside the pan's stops", {0.2f, -0.6f}, 0.1f, -350, -250},
        {"not localised for 3 s: the flag search instead", {-0.5f, 0.5f}, 3.0f, 0, 500},
    };
    for (const auto& c : cases) {
        core::WorldModel& wm = mClock.worldModel();
        wm.mLastVisionTime = 10;
        wm.mMyPos = math::Vector3f(0, 0, 0.35f);
        wm.mMyBodyDirection = 90;
        wm.mBallPolar = math::Vector3f(2, 0, -20);
        view(10 + c.sinceVision, true, 1, 10, -20);
        CameraMotion camera(nullptr, c.at);
        const Head h = head(camera.perform());
        EXPECT_NEAR(h.pan, c.pan, 0.5f) << c.what;
        EXPECT_NEAR(h.tilt, c.tilt, 0.5f) << c.what;
    }
}

}  // namespace
