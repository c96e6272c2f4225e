// The keyframe data the agent ships: both files load cleanly with the Nao's joint names, every record
// the motions ask for by name is there, every chain ends, and every angle lies within its joint's stops.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "task/GetUpFromLie.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

namespace {

using controller::FixedAngleTrace;

/** The keyframe tasks that the player, kicks, balance watch, falls, get-ups and goalkeeper request. */
const char* const kRequestedTasks[] = {
    "init", "squat",
    "hu_kick2R", "hu_kick3R", "hu_kick4R", "hu_kick2L", "hu_kick3L", "hu_kick4L",
    "LFTL", "RFTL", "LFTLP", "RFTLP",
    "houqi_lv_init", "houqi_lv_start", "houqi_lv_init_2", "houqi_lv_give_up", "houqi_lv_reswing",
    "qianqi_lv_init", "qianqi_lv_start_init", "qianqi_lv_init_fall_dive", "pushup_lv_init",
    "rightfall_pt_init", "rightfall_pt_int_squat", "leftfall_pt_init", "leftfall_pt_int_squat",
    "rightfall_pt_2_6", "leftfall_pt_2_6"};
/** The poses that are tested by name. */
const char* const kTestedPoses[] = {"pituipq", "houqi_lv_init", "qianqi_lv_init"};
/** Kick chains: each first record leads to the second and third of its side. */
const char* const kKickChains[][3] = {{"hu_kick2R", "hu_kick3R", "hu_kick4R"},
                                      {"hu_kick2L", "hu_kick3L", "hu_kick4L"}};

class KeyframeDataTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        if (IsSkipped())
            return;
        testing::internal::CaptureStderr();
        mTasksLoaded = FixedAngleTrace::loadConfigFile(QOR_SOURCE_DIR "data/nao.txt", mTasks);
        mPosesLoaded = FixedAngleTrace::loadConfigFile(QOR_SOURCE_DIR "data/nao_pose.txt", mPoses);
        mLoadErrors = testing::internal::GetCapturedStderr();
    }

    bool mTasksLoaded = false;
    bool mPosesLoaded = false;
    std::string mLoadErrors;
    FixedAngleTrace::TaskMap mTasks;
    FixedAngleTrace::PoseMap mPoses;
};

TEST_F(KeyframeDataTest, BothFilesLoadWithoutAComplaint) {
    EXPECT_TRUE(mTasksLoaded);
    EXPECT_TRUE(mPosesLoaded);
    // Unknown joint names and broken records are reported while loading.
    EXPECT_EQ(mLoadErrors, "");
}

TEST_F(KeyframeDataTest, EveryRequestedRecordAndTestedPoseExists) {
    for (const char* name : kRequestedTasks)
        EXPECT_EQ(mTasks.count(name), 1u) << "keyframe task " << name;
    for (const char* name : kTestedPoses)
        EXPECT_EQ(mPoses.count(name), 1u) << "pose " << name;
}

TEST_F(KeyframeDataTest, EveryRecordPlaysAKnownPoseForSomeTime) {
    for (const auto& [name, task] : mTasks) {
        EXPECT_EQ(mPoses.count(task.mPoseName), 1u) << name << " plays the unknown pose " << task.mPoseName;
        EXPECT_GT(task.mPoseDuration, 0.0f) << name;
    }
}

TEST_F(KeyframeDataTest, EveryChainEndsInNull) {
    for (const auto& entry : mTasks) {
        std::set<std::string> seen;
        std::string name = entry.first;
        while (name != FixedAngleTrace::kChainEnd) {
            ASSERT_TRUE(seen.insert(name).second) << entry.first << " loops back to " << name;
            const auto record = mTasks.find(name);
            ASSERT_NE(record, mTasks.end()) << entry.first << " leads to the unknown record \"" << name << "\"";
            name = record->second.mNextTask;
        }
    }
}

TEST_F(KeyframeDataTest, KickChainsRunThroughTheirSide) {
    for (const auto& chain : kKickChains) {
        EXPECT_EQ(mTasks[chain[0]].mNextTask, chain[1]);
        EXPECT_EQ(mTasks[chain[1]].mNextTask, chain[2]);
    }
}

TEST_F(KeyframeDataTest, TheBackRiseRunsThroughTheHoldItsWatchCountsFrom) {
    // Without the hold in the chain the back rise would never give up a failing rise; without the
    // fold before it the legs would not wait for arms that lag. The same for swinging again.
    for (const std::string start : {"houqi_lv_start", task::GetUpFromLie::kReswingRecord}) {
        bool folds = false;
        std::string name = start;
        while (name != FixedAngleTrace::kChainEnd && name != task::GetUpFromLie::kHoldRecord && mTasks.count(name)) {
            folds = folds || name == task::GetUpFromLie::kFoldRecord;
            name = mTasks[name].mNextTask;
        }
        EXPECT_EQ(name, task::GetUpFromLie::kHoldRecord) << start;
        EXPECT_TRUE(folds) << start;
    }
}

TEST_F(KeyframeDataTest, EveryAngleLiesWithinItsJointsStops) {
    const auto* nao = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
    for (const auto& [name, pose] : mPoses) {
        for (const auto& [id, joint] : pose.mJoints) {
            const auto dof = nao->getDOFs().find(id);
            ASSERT_NE(dof, nao->getDOFs().end()) << name << " joint id " << id;
            EXPECT_GE(joint.mAngle, dof->second.mLowStopDeg) << name << " " << nao->getJointSensorName(id);
            EXPECT_LE(joint.mAngle, dof->second.mHighStopDeg) << name << " " << nao->getJointSensorName(id);
        }
    }
}

}  // namespace
