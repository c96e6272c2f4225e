#pragma once

// A fixture for the falls, get-ups and the balance watch: the Nao as the current model, the
// keyframe player loaded from short stub records in a temporary data/ folder, and a body whose
// attitude, gyro, accelerometer, hip joint and foot readings the test sets cycle by cycle.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "support/TempFiles.h"
#include "task/KeepBalance.h"
#include "task/KeyframeTask.h"

namespace falltest {

/** The Nao's left hip pitch: the one joint of the stub poses. */
constexpr unsigned int kHip = 18;

/** Hip angles at which exactly one of the stub poses is reached (within its test's tolerance). */
constexpr float kInLieStart = 0;      // "houqi_lv_init"
constexpr float kInDiveStart = 40;    // "qianqi_lv_init"
constexpr float kInStance = 80;       // "pituipq", the standing stance
constexpr float kInNoPose = -60;

/**
 * Every record the falls and get-ups request, each with its own length, so that a task's duration
 * names the chain it plays. Chains: houqi_lv_start 0.1 + houqi_lv_sumo_hold 0.5, houqi_lv_reswing 0.2 +
 * houqi_lv_sumo_hold 0.5, houqi_lv_init_2 0.2 + houqi_lv_init 0.3, qianqi_lv_init_fall_dive 0.4 +
 * qianqi_lv_start_init 0.5.
 */
inline const char* const kStubTasks =
    "squat\np 0.5 1 0 null 0\n\n"
    "LFTL\np 0.22 0 0 null 0\n\n"
    "RFTL\np 0.24 0 0 null 0\n\n"
    "LFTLP\np 0.26 0 0 null 0\n\n"
    "RFTLP\np 0.28 0 0 null 0\n\n"
    "houqi_lv_init\nhouqi_lv_init 0.3 0 0 null 0\n\n"
    "houqi_lv_init_2\np 0.2 0 0 houqi_lv_init 0\n\n"
    "houqi_lv_start\np 0.1 0 0 houqi_lv_sumo_hold 0\n\n"
    "houqi_lv_sumo_hold\np 0.5 0 0 null 0\n\n"
    "houqi_lv_reswing\np 0.2 0 0 houqi_lv_sumo_hold 0\n\n"
    "houqi_lv_sumo_lean\np 2 0 0 null 0\n\n"
    "houqi_lv_give_up\np 0.1 0 0 houqi_lv_init 0\n\n"
    "qianqi_lv_init\nqianqi_lv_init 0.34 0 0 null 0\n\n"
    "qianqi_lv_start_init\np 0.5 0 0 null 0\n\n"
    "qianqi_lv_init_fall_dive\np 0.4 0 0 qianqi_lv_start_init 0\n\n"
    "pushup_lv_init\np 0.9 0 0 null 0\n\n"
    "rightfall_pt_init\np 0.32 0 0 null 0\n\n"
    "rightfall_pt_int_squat\np 0.36 0 0 null 0\n\n"
    "leftfall_pt_init\np 0.42 0 0 null 0\n\n"
    "leftfall_pt_int_squat\np 0.46 0 0 null 0\n\n"
    "rightfall_pt_2_6\np 0.52 0 0 null 0\n\n"
    "leftfall_pt_2_6\np 0.56 0 0 null 0\n\n"
    "testfall\np 0.62 0 0 null 0\n\n"
    "LRRolled\np 0.66 0 0 null 0\n\n"
    "wriggle\np 0.72 0 0 null 0\n\n"
    "push-upPrepared0.0\np 0.76 0 0 null 0\n\n"
    "push-upPrepared0.1\npush-upPrepared0.1 0.82 0 0 null 0\n\n"
    "push-upPrepared1.0\np 0.3 0 0 null 0\n\n"
    "push-upNotReady0.0\np 0.86 0 0 null 0\n\n"
    "mantodea_lied0\np 0.92 0 0 null 0\n\n"
    "mantodea_lied1\np 0.96 0 0 null 0\n\n"
    "mantodea_lied2\np 0.3 0 0 null 0\n\n";

inline const char* const kStubPoses =
    "p\nllj1 0\n\n"
    "houqi_lv_init\nllj3 0\n\n"
    "qianqi_lv_init\nllj3 40\n\n"
    "pituipq\nllj3 80\n\n"
    "push-upPrepared0.1\nllj3 -20\n\n";

/** The server's cycle. */
constexpr float kCycle = 0.02f;

/** What the body shows in one cycle. */
struct Body {
    float a0 = 0;
    float a1 = 0;
    float gx = 0;
    math::Vector3f acc{0, 0, 9.81f};
    float hip = kInNoPose;
};

/** Bodies for the six postures and balance, each firing exactly one posture test. */
inline Body leftFall() { Body b; b.acc = math::Vector3f(9, 0, 0); return b; }
inline Body rightFall() { Body b; b.acc = math::Vector3f(-9, 0, 0); return b; }
inline Body dived() { Body b; b.a0 = -80; return b; }
inline Body lied() { Body b; b.a0 = 80; return b; }
inline Body diving() { Body b; b.a0 = -40; b.gx = -30; return b; }
inline Body lying() { Body b; b.a0 = 40; b.gx = 30; return b; }
inline Body balanced() { return Body(); }
/** The accelerometer at rest with the torso leaning back by lean degrees (forward negative). */
inline math::Vector3f gravityLeaning(float lean) {
    return math::Vector3f(0, 9.81f * math::sinDeg(lean), 9.81f * math::cosDeg(lean));
}

class FallStubTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        if (IsSkipped())
            return;
        mOldDir = std::filesystem::current_path();
        std::filesystem::create_directories(mFiles.path("data"));
        mFiles.write("data/nao.txt", kStubTasks);
        mFiles.write("data/nao_pose.txt", kStubPoses);
        std::filesystem::current_path(mFiles.path(""));
        mTime = 100;
        show(balanced());
        testing::internal::CaptureStderr();
        controller::FixedAngleTrace::GetSingleton().init();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, "");
        mWatch.reset();
    }
    void TearDown() override {
        if (!mOldDir.empty())
            std::filesystem::current_path(mOldDir);
        CurrentRobotTest::TearDown();
    }

    /** A new newest perception at the present time that shows b. */
    void show(const Body& b) {
        perception::Perception& p = mClock.at(mTime);
        auto& wm = mClock.worldModel();
        wm.mBodyAngles = math::Vector3f(b.a0, b.a1, 0);
        p.mGyroRate.mRates[0] = math::Vector3f(b.gx, 0, 0);
        p.mAccelerometer.mAccs[0] = b.acc;
        p.mJointPerception.mJoints[kHip].mAngle = b.hip;
        wm.mPredictedPerception.mJointPerception.mJoints[kHip].mAngle = b.hip;
    }

    /** Moves time on by one cycle and shows b. */
    void step(const Body& b) {
        mTime += kCycle;
        show(b);
    }

    /** One cycle of the watch: time moves on, b shows, the watch performs. */
    task::Task::ActionPtr watchCycle(const Body& b) {
        step(b);
        return mWatch.perform();
    }

    /** The keyframe record the watch's running task plays; empty when none runs. */
    std::string watchPlays() const {
        const auto first = mWatch.getFirstSubTask();
        const auto* keyframe = dynamic_cast<const task::KeyframeTask*>(first.get());
        return keyframe ? keyframe->getKeyframeTask() : std::string();
    }

    controller::FixedAngleTrace& keyframes() const { return controller::FixedAngleTrace::GetSingleton(); }

    TempFiles mFiles;
    std::filesystem::path mOldDir;
    testsupport::MotionClock mClock;
    float mTime = 100;
    task::KeepBalance mWatch;
};

}  // namespace falltest
