// The player's decision cycle as far as it is built: the head command and the standing keyframes,
// the beam with its start-up keyframes, and a kinematic loop in which the shipped "init" and "squat"
// bring a robot from the beam's straight joints into the stance.

#include <cmath>
#include <filesystem>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/action/JointAction.h"
#include "robot/humanoid/Nao.h"
#include "soccer/Player.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"

namespace {

using controller::FixedAngleTrace;

/** The player with its protected parts open to the test; in every play mode it stands. */
class TestPlayer : public soccer::Player {
public:
    using Player::beamAndInit;
    ActionPtr playPlayOn() override { return holdSquat(); }
    ActionPtr playBeforeKickOff() override { return holdSquat(); }
    ActionPtr playOurKickOff() override { return holdSquat(); }
    ActionPtr playOppKickOff() override { return holdSquat(); }
    ActionPtr playOurKickIn() override { return holdSquat(); }
    ActionPtr playOppKickIn() override { return holdSquat(); }
    ActionPtr playOurCornerKick() override { return holdSquat(); }
    ActionPtr playOppCornerKick() override { return holdSquat(); }
    ActionPtr playOurGoalKick() override { return holdSquat(); }
    ActionPtr playOppGoalKick() override { return holdSquat(); }
    ActionPtr playOurOffSide() override { return holdSquat(); }
    ActionPtr playOppOffSide() override { return holdSquat(); }
    ActionPtr playGameOver() override { return holdSquat(); }
    ActionPtr playOurGoal() override { return holdSquat(); }
    ActionPtr playOppGoal() override { return holdSquat(); }
    ActionPtr playOurFreeKick() override { return holdSquat(); }
    ActionPtr playOppFreeKick() override { return holdSquat(); }
};

class PlayerTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        if (IsSkipped())
            return;
        // The keyframe player reads the shipped data/ of the project.
        mOldDir = std::filesystem::current_path();
        std::filesystem::current_path(QOR_SOURCE_DIR);
        mClock.at(1.0f);
        testing::internal::CaptureStderr();
        // The keyframe player is one for the process: a kick played by an earlier test must not
        // stand in for the start pose here.
        FixedAngleTrace::GetSingleton().setCurrentTask("squat");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    void TearDown() override {
        if (!mOldDir.empty())
            std::filesystem::current_path(mOldDir);
        CurrentRobotTest::TearDown();
    }

    const robot::humanoid::Humanoid& nao() const {
        return dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
    }

    static const std::vector<action::Actions::ActionPtr>& parts(const boost::shared_ptr<action::Action>& a) {
        return dynamic_cast<const action::Actions&>(*a).getActions();
    }
    static const action::JointAction* joints(const action::Actions::ActionPtr& a) {
        return dynamic_cast<const action::JointAction*>(a.get());
    }
    static float deg(const action::JointAction& a, unsigned int id) {
        const auto it = a.mJointSpeeds.find(id);
        return it == a.mJointSpeeds.end() ? NAN : static_cast<float>(it->second * 180.0 / M_PI);
    }

    std::filesystem::path mOldDir;
    testsupport::MotionClock mClock;
};

TEST_F(PlayerTest, ACycleWithoutVisionRepeatsTheHeadSpeedsThenMovesTheBody) {
    mClock.worldModel().mHeadPanSpeed = 100;
    mClock.worldModel().mHeadTiltSpeed = -50;
    TestPlayer player;
    const boost::shared_ptr<action::Action> decision = player.think();
    const auto& bundle = parts(decision);
    ASSERT_EQ(bundle.size(), 2u);
    const action::JointAction* head = joints(bundle[0]);
    ASSERT_TRUE(head);
    EXPECT_NEAR(deg(*head, 0), 100, 1e-3f);
    EXPECT_NEAR(deg(*head, 1), -50, 1e-3f);
    const action::JointAction* body = joints(bundle[1]);
    ASSERT_TRUE(body);
    EXPECT_TRUE(std::isnan(deg(*body, 0)));
    // Nothing played yet: the body stands in "squat".
    EXPECT_EQ(FixedAngleTrace::GetSingleton().mCurrentTaskName, "squat");
}

TEST_F(PlayerTest, ACycleWithVisionRunsHeadControl) {
    mClock.at(1.02f).mVision = boost::make_shared<perception::Vision>();
    mClock.worldModel().mHeadPanSpeed = 100;
    TestPlayer player;
    const boost::shared_ptr<action::Action> decision = player.think();
    const auto& bundle = parts(decision);
    ASSERT_EQ(bundle.size(), 2u);
    // No ball in view, just after start: head control turns back toward the last ball reading.
    EXPECT_FLOAT_EQ(std::fabs(deg(*joints(bundle[0]), 0)), 500);
}

TEST_F(PlayerTest, BeamAndInitBeamsOnlyWhenThePlayerIsNotThereYet) {
    const struct {
        const char* what;
        math::Vector3f seen;
        bool beam;
        const char* playing;
    } cases[] = {
        {"far from the place", math::Vector3f(-1, 0, 0.5f), true, "init"},
        {"within 5 cm", math::Vector3f(-3.97f, 0.02f, 0.5f), false, "squat"},
    };
    for (const auto& c : cases) {
        mClock.worldModel().mMyVisionPos = c.seen;
        mClock.at(mClock.now() + 0.02f);
        TestPlayer player;
        const boost::shared_ptr<action::Action> beamed = player.beamAndInit(math::Vector3f(-4, 0, 0));
        const auto& bundle = parts(beamed);
        ASSERT_EQ(bundle.size(), c.beam ? 2u : 1u) << c.what;
        EXPECT_EQ(dynamic_cast<const action::BeamAction*>(bundle[0].get()) != nullptr, c.beam) << c.what;
        EXPECT_TRUE(joints(bundle.back())) << c.what;
        EXPECT_EQ(FixedAngleTrace::GetSingleton().mCurrentTaskName, c.playing) << c.what;
    }
}

TEST_F(PlayerTest, InitThenSquatBringTheBeamedRobotIntoTheStance) {
    // The joints as a beam leaves them: straight. Each cycle moves every joint by the speed the
    // bundle gives it last (as the server does), for 20 ms, stopped at the joint's stops; the
    // result is the next perception, and the world model's prediction of it.
    perception::JointPerception state;
    for (const auto& [id, dof] : nao().getDOFs())
        state.mJoints[id].mAngle = 0;
    float t = 1.0f;
    auto feed = [&] {
        mClock.at(t).mJointPerception = state;
        mClock.worldModel().mPredictedPerception.mJointPerception = state;
    };
    feed();
    TestPlayer player;
    player.beamAndInit(math::Vector3f(-4, 0, 0));
    const float settle = FixedAngleTrace::GetSingleton().calTaskTime("init") + 0.5f;
    for (; t < 1.0f + settle; t += 0.02f) {
        const boost::shared_ptr<action::Action> bundle = player.think();
        std::map<unsigned int, float> speeds;
        for (const auto& part : parts(bundle)) {
            if (const action::JointAction* j = joints(part)) {
                for (const auto& [id, s] : j->mJointSpeeds)
                    speeds[id] = s;
            }
        }
        for (auto& [id, joint] : state.mJoints) {
            const auto dof = nao().getDOFs().at(id);
            joint.mAngle = dof.clampToStops(joint.mAngle + speeds[id] * 180.0f / float(M_PI) * 0.02f);
        }
        feed();
    }
    const perception::JointPerception& stance = FixedAngleTrace::GetSingleton().mPoses.at("squat");
    for (const auto& [id, joint] : stance.mJoints)
        EXPECT_NEAR(state.jointAng(id), joint.mAngle, 1.0f) << nao().getJointSensorName(id);
}

}  // namespace
