#pragma once

// A fixture for the kicks: the Nao as the current model, the keyframe player loaded from stub
// records in a temporary data/ folder (the shot's two chains, a chain with swing and
// acceleration phases, "squat"), the shot tables beside them, and a world model whose ball,
// place and body the test sets.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "support/TempFiles.h"
#include "task/BasicKick.h"

namespace kicktest {

constexpr float kCycle = 0.02f;

/**
 * The shot's chains, right 0.1 s a record and left 0.3 s a record, so that a kick's duration
 * tells which chain it was taken from. "k_lift" leads to the swing "k_swing" (0.2 s) and the
 * acceleration "k_acc".
 */
inline const char* const kStubTasks =
    "squat\nsquat 0.5 1 0 null 0\n\n"
    "hu_kick2R\np 0.1 0 0 hu_kick3R 0\n\n"
    "hu_kick3R\np 0.1 0 0 hu_kick4R 0\n\n"
    "hu_kick4R\np 0.1 0 0 null 0\n\n"
    "hu_kick2L\np 0.3 0 0 hu_kick3L 1\n\n"
    "hu_kick3L\np 0.3 0 0 hu_kick4L 1\n\n"
    "hu_kick4L\np 0.3 0 0 null 1\n\n"
    "k_lift\nsquat 0.1 0 0 k_swing 0\n\n"
    "k_swing\nk_back 0.2 0 0 k_acc 0\n\n"
    "k_acc\nk_forward 0.1 0 0 null 0\n\n";

/** Leg poses of the Nao: the stance, the kicking leg drawn back, and swung forward. */
inline const char* const kStubPoses =
    "p\nllj1 0\n\n"
    "squat\n"
    "rlj1 0 rlj2 0 rlj3 35.62 rlj4 -60.09 rlj5 34.46 rlj6 0\n"
    "llj1 0 llj2 0 llj3 35.62 llj4 -60.09 llj5 34.46 llj6 0\n\n"
    "k_back\n"
    "rlj1 0 rlj2 -5 rlj3 30 rlj4 -85 rlj5 35 rlj6 5\n"
    "llj1 0 llj2 -10 llj3 35.62 llj4 -60.09 llj5 34.46 llj6 10\n\n"
    "k_forward\n"
    "rlj1 0 rlj2 -10 rlj3 55 rlj4 -40 rlj5 20 rlj6 10\n"
    "llj1 0 llj2 -10 llj3 35.62 llj4 -60.09 llj5 34.46 llj6 10\n\n";

class KickStubTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    using Humanoid = robot::humanoid::Humanoid;
    using Matrix = Humanoid::Matrix;

    void SetUp() override {
        CurrentRobotTest::SetUp();
        if (IsSkipped())
            return;
        mOldDir = std::filesystem::current_path();
        std::filesystem::create_directories(mFiles.path("data"));
        mFiles.write("data/nao.txt", kStubTasks);
        mFiles.write("data/nao_pose.txt", kStubPoses);
        mFiles.write("data/shoot_rankle-dist.data", "10 3 4\n\n20 6 8\n\n");
        mFiles.write("data/shoot_duration-dist.data", "0.1 5 0\n\n0.2 2 0\n\n");
        std::filesystem::current_path(mFiles.path(""));
        mClock.at(mTime);
        testing::internal::CaptureStderr();
        keyframes().init();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    void TearDown() override {
        if (!mOldDir.empty())
            std::filesystem::current_path(mOldDir);
        CurrentRobotTest::TearDown();
    }

    const Humanoid& model() const { return static_cast<const Humanoid&>(*robot::Robot::mTheRobot); }
    core::WorldModel& wm() const { return mClock.worldModel(); }
    controller::FixedAngleTrace& keyframes() const { return controller::FixedAngleTrace::GetSingleton(); }

    /** Moves the game time on by one cycle. */
    void step() {
        mTime += kCycle;
        mClock.at(mTime);
    }
    void setBall(float x, float y) const { wm().mBallPos = math::Vector3f(x, y, 0.042f); }

    TempFiles mFiles;
    std::filesystem::path mOldDir;
    testsupport::MotionClock mClock;
    float mTime = 100;
};

/**
 * A kick class that keeps the base's perform: it names the swing and acceleration records, and
 * opens the base's protected parts to the tests.
 */
class SwingKick : public task::BasicKick {
public:
    SwingKick(const Vector2f& target, const Vector2f& stanceOffset, float kickAngle, bool leftFoot)
        : BasicKick(target, stanceOffset, kickAngle, leftFoot, nullptr) {
        mKeyframeNames[kFirstRight] = "k_lift";
        mKeyframeNames[kFirstLeft] = "k_lift";
        mKeyframeNames[kSwingName] = "k_swing";
        mKeyframeNames[kAccName] = "k_acc";
    }
    void generateAnkleDistTable() override {}
    void generateDurationDistTable() override {}
    float getDesiredAnkleAngle() override { return 0; }
    float getDesiredDuration() override { return mDesiredDuration; }

    using BasicKick::bodyInGround;
    using BasicKick::kickFootOf;
    using BasicKick::kickShankInclination;
    using BasicKick::phasePose;
    float getSwingStartTime() const { return mSwingStartTime; }
    float getAccStartTime() const { return mAccStartTime; }

    float mDesiredDuration = 0.2f;
};

}  // namespace kicktest
