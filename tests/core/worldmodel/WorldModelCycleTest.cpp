/*
 * Feeds hand-made perceptions to the world model and checks what one update leaves behind: the
 * history, the clock bookkeeping, the score, the joint prediction, the body angles and the lying
 * verdict. Perceptions come from the wmtest helpers, are adjusted field by field and then go
 * through update(), whose return value says whether the time was accepted. Times must therefore
 * rise from call to call, because a refused perception never reaches the history. The team side is
 * set through static calls, so tests that depend on it set it before they feed perceptions or ask
 * for the world model.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "WorldModelPerceptions.h"
#include "core/PublishedGameTime.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/configuration/Formation.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"

using core::WorldModel;
using math::Vector3f;
using serversetting::TPlayMode;

namespace {

// Only the pointer is const, not the perception, so the play mode can still be set after atRest()
// has filled in the rest.
wmtest::PerceptionPtr inMode(float t, TPlayMode mode) {
    const wmtest::PerceptionPtr p = wmtest::atRest(t);
    p->mGameState.mPlayMode = mode;
    return p;
}

}  // namespace

TEST(WorldModelCycleTest, StartsWithAnEmptyPerceptionAndTheStartingValues) {
    WorldModel& wm = wmtest::quietWorldModel();
    ASSERT_EQ(wm.mPerceptions.size(), 1u);
    // Time 0 is the baseline for the first update: a first perception has to be later than this to
    // be accepted.
    EXPECT_EQ(wm.newest().mTime.mNow, 0.0f);
    EXPECT_EQ(wm.mUpdateCount, 0);
    EXPECT_EQ(wm.mDesignatedUnum, 4);
    EXPECT_EQ(wm.mPassZoneI, 8);
    EXPECT_EQ(wm.mPassZoneJ, 2);
    EXPECT_EQ(wm.mFormationType, configuration::Formation::FT_HOME);
    EXPECT_EQ(wm.mBallPos, Vector3f(0.0f, 0.0f, 0.042f));
    EXPECT_EQ(wm.mBallAvgPos, Vector3f(0.0f, 0.0f, 0.042f));
    EXPECT_EQ(wm.mBallStopPos, Vector3f(0.0f, 0.0f, 0.042f));
    EXPECT_EQ(WorldModel::mIllegalPos, Vector3f(100000.0f, 100000.0f, -100000.0f));
    EXPECT_FALSE(wm.mLastVision);
    // The start-up perception sits in the history but does not count as a published game time.
    EXPECT_FALSE(core::PublishedGameTime::newest());
}

TEST(WorldModelCycleTest, TheFormationReadsTheStrategyModeOfTheWorldModel) {
    WorldModel& wm = wmtest::quietWorldModel();
    EXPECT_EQ(configuration::Formation::currentStrategyMode(), configuration::Formation::FT_HOME);
    wm.mFormationType = configuration::Formation::FT_ATTACK;
    EXPECT_EQ(configuration::Formation::currentStrategyMode(), configuration::Formation::FT_ATTACK);
    // The value must come through as it was stored, without being mapped or clamped. Reading it
    // again after each assignment also shows that the formation keeps no copy of its own.
    wm.mFormationType = static_cast<configuration::Formation::FormationType>(5);
    EXPECT_EQ(static_cast<int>(configuration::Formation::currentStrategyMode()), 5);
}

// Order matters: the side is set first, so that making the world model is what could overwrite the
// side used for the names of seen objects.
TEST(WorldModelCycleTest, AWorldModelMadeAfterTheSideIsKnownKeepsItsNames) {
    perception::GameState::setOurTeamIndex(serversetting::TI_RIGHT);
    wmtest::quietWorldModel();
    EXPECT_EQ(perception::Vision::getObjectsVisionSide(), serversetting::TI_RIGHT);
}

TEST(WorldModelCycleTest, RefusesWhatIsNotNewer) {
    WorldModel& wm = wmtest::quietWorldModel();
    EXPECT_FALSE(wm.update(wmtest::PerceptionPtr()));
    // The empty perception of start-up already has time 0.
    EXPECT_FALSE(wm.update(wmtest::atRest(0.0f)));
    // The lost time is the gap to the newest perception less one server cycle of 0.02 s. Here that
    // is 0 - 0 - 0.02. It is written even though the perception is refused.
    EXPECT_FLOAT_EQ(wm.mLostTime, -0.02f);
    EXPECT_EQ(wm.mUpdateCount, 0);

    ASSERT_TRUE(wm.update(wmtest::atRest(3.0f)));
    // 3.0 - 0 - 0.02: the start-up perception serves as predecessor for the lost time, although it
    // is left out of the average step time.
    EXPECT_FLOAT_EQ(wm.mLostTime, 2.98f);
    EXPECT_EQ(wm.mUpdateCount, 1);
    EXPECT_FLOAT_EQ(wm.mStartTime, 3.0f);

    // The pointer is kept so that the end of the history can be compared by identity; an equal
    // time alone would not show which of the two perceptions was stored.
    const wmtest::PerceptionPtr same = wmtest::atRest(3.0f);
    EXPECT_FALSE(wm.update(same));
    EXPECT_FLOAT_EQ(wm.mLostTime, -0.02f);
    EXPECT_EQ(wm.mUpdateCount, 1);
    EXPECT_EQ(wm.mPerceptions.size(), 2u);
    EXPECT_NE(wm.mPerceptions.back(), same);

    ASSERT_TRUE(wm.update(wmtest::atRest(3.06f)));
    EXPECT_NEAR(wm.mLostTime, 0.04f, 1e-5f);
    // The start time belongs to the first accepted perception and does not move with later ones.
    EXPECT_FLOAT_EQ(wm.mStartTime, 3.0f);
    EXPECT_EQ(wm.mUpdateCount, 2);
}

namespace {

/** How many lines of standard error hold the text. */
int linesWith(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::string::size_type at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

}  // namespace

// Three refused times in a row that run on from one another move the clock to the third. With
// 90000 first, 1.02 and 1.04 are refused and 1.06 is taken with a warning. Times that are merely
// old are refused silently; only a jump of more than a second ahead reports an error, so 500 and
// 500.02 after 1 give two errors, and 500.04 gives the warning.
TEST(WorldModelCycleTest, TakesTimesThatRunOnRefusesAbsurdOnesAndReanchorsOnARunOfRefusals) {
    struct Case {
        const char* what;
        std::vector<float> times;
        // What update() must return for the time at the same index, 1 for taken and 0 for refused.
        std::vector<bool> accepted;
        int errors;    // refusals for a time too far ahead
        int warnings;  // re-anchorings
        // Average after the whole sequence. For 1, 2, 2.02 the mean of 1 and 0.02 is 0.51, which
        // comes out as 0.52, a whole number of 0.02 s cycles. After a re-anchoring the times
        // before it no longer count.
        float stepTime;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"an absurd time is refused, the world goes on", {1, 900000, 1.02f, 1.04f}, {1, 0, 1, 1}, 1, 0, 0.02f},
        {"a gap of a second is taken", {1, 2, 2.02f}, {1, 1, 1}, 0, 0, 0.52f},
        {"a gap of more than a second is not", {1, 2.02f, 1.02f}, {1, 0, 1}, 1, 0, 0.02f},
        {"the first time may be any", {3600.02f, 3600.04f}, {1, 1}, 0, 0, 0.02f},
        {"an absurd first time: the server's run re-anchors",
         {90000, 1.02f, 1.04f, 1.06f, 1.08f},
         {1, 0, 0, 1, 1},
         0,
         1,
         0.02f},
        {"the server's clock jumped ahead: re-anchored on the third",
         {1, 500, 500.02f, 500.04f, 500.06f},
         {1, 0, 0, 1, 1},
         2,
         1,
         0.02f},
        {"repeats of one old time never re-anchor", {5, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0}, 0, 0, 0.02f},
        {"refused times that jump about among themselves never re-anchor",
         {5, 1, 3, 1.02f, 3.02f, 1.04f, 3.04f},
         {1, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0.02f},
        {"an accepted time ends a run", {5, 1, 1.02f, 5.02f, 1.04f, 1.06f}, {1, 0, 0, 1, 0, 0}, 0, 0, 0.02f},
        {"no number is no time", {1, inf, nan, -inf, 1.02f}, {1, 0, 0, 0, 1}, 0, 0, 0.02f},
        {"a run does not re-anchor at time 0", {5, -0.04f, -0.02f, 0, 0.02f}, {1, 0, 0, 0, 1}, 0, 1, 0.02f},
    };
    // A world model of its own for every case; the configuration it reads is made once, quietly.
    testing::internal::CaptureStdout();
    configuration::Configuration::GetSingleton();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        ASSERT_EQ(c.times.size(), c.accepted.size()) << c.what;
        WorldModel wm;
        // GoogleTest allows one stderr capture at a time. The checks up to its end are EXPECTs,
        // because an ASSERT would return with the capture still open.
        testing::internal::CaptureStderr();
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(wm.update(wmtest::atRest(c.times[i])), c.accepted[i]) << c.what << ", time " << c.times[i];
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesWith(errors, "[ERROR] WorldModel"), c.errors) << c.what << "\n" << errors;
        EXPECT_EQ(linesWith(errors, "[WARNING] WorldModel"), c.warnings) << c.what << "\n" << errors;
        EXPECT_FLOAT_EQ(wm.getAverageStepTime(), c.stepTime) << c.what;
    }
}

TEST(WorldModelCycleTest, HistoryHoldsTheHundredNewest) {
    WorldModel& wm = wmtest::quietWorldModel();
    // The start-up perception and these hundred make 101, so the last of them pushes the empty one
    // out. Each time is multiplied out rather than summed, which keeps rounding errors from piling
    // up before 2.02.
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(wm.update(wmtest::atRest(0.02f * static_cast<float>(i))));
    ASSERT_EQ(wm.mPerceptions.size(), 100u);
    EXPECT_FLOAT_EQ(wm.mPerceptions.front()->mTime.mNow, 0.02f);  // the empty one is gone
    ASSERT_TRUE(wm.update(wmtest::atRest(2.02f)));
    ASSERT_EQ(wm.mPerceptions.size(), 100u);
    EXPECT_FLOAT_EQ(wm.mPerceptions.front()->mTime.mNow, 0.04f);
    EXPECT_FLOAT_EQ(wm.newest().mTime.mNow, 2.02f);
}

// A goal counts on the change from another mode into a goal mode. Goal_Right followed at once by
// Goal_Left is therefore one goal, for the right side; a second goal needs a mode such as PlayOn
// in between. Without a side neither counter moves.
TEST(WorldModelCycleTest, AGoalCountsOnceForTheSideThatScored) {
    using namespace serversetting;
    struct Case {
        const char* what;
        TTeamIndex side;
        std::vector<TPlayMode> modes;
        int ours, theirs;
    };
    const Case cases[] = {
        {"left scores for the left team, once", TI_LEFT, {PlayOn, Goal_Left, Goal_Left, KickOff_Right}, 1, 0},
        {"left scores against the right team", TI_RIGHT, {PlayOn, Goal_Left, Goal_Left}, 0, 1},
        {"right scores for the right team", TI_RIGHT, {PlayOn, Goal_Right}, 1, 0},
        {"one goal mode straight after the other", TI_LEFT, {PlayOn, Goal_Right, Goal_Left}, 0, 1},
        {"two goals", TI_LEFT, {PlayOn, Goal_Left, KickOff_Right, PlayOn, Goal_Right}, 1, 1},
        {"no side, no score", TI_NONE, {PlayOn, Goal_Left}, 0, 0},
    };
    // One world model for all cases: the counters are compared by difference.
    WorldModel& wm = wmtest::quietWorldModel();
    // Runs on across the cases: they share one world model, which would refuse a time that started
    // again from 0.
    float t = 0;
    for (const Case& c : cases) {
        perception::GameState::setOurTeamIndex(c.side);
        const int ours = wm.mOurGoals, theirs = wm.mOppGoals;
        for (TPlayMode mode : c.modes)
            ASSERT_TRUE(wm.update(inMode(t += 0.02f, mode)));
        EXPECT_EQ(wm.mOurGoals - ours, c.ours) << c.what;
        EXPECT_EQ(wm.mOppGoals - theirs, c.theirs) << c.what;
        // Leaves the goal mode while the side of this case still holds, before the next case
        // changes it.
        ASSERT_TRUE(wm.update(inMode(t += 0.02f, PlayOn)));
    }
}

TEST(WorldModelCycleTest, AGoalInARefusedPerceptionIsNotCountedTwice) {
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    WorldModel& wm = wmtest::quietWorldModel();
    ASSERT_TRUE(wm.update(inMode(5.0f, serversetting::PlayOn)));
    // The goal's first message comes with a time already seen, then again with a new time.
    EXPECT_FALSE(wm.update(inMode(5.0f, serversetting::Goal_Left)));
    ASSERT_TRUE(wm.update(inMode(5.02f, serversetting::Goal_Left)));
    ASSERT_TRUE(wm.update(inMode(5.04f, serversetting::Goal_Left)));
    // The refused perception may neither count the goal nor be remembered as the last play mode.
    // Counting alone would give 2 here, remembering alone would give 0.
    EXPECT_EQ(wm.mOurGoals, 1);
    EXPECT_EQ(wm.mOppGoals, 0);
}

/** The average step time after perceptions of these times. */
struct StepTimeCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<float> times;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepTimeCase. Without it a failure would print the bytes of the struct.
void PrintTo(const StepTimeCase& c, std::ostream* out) {
    *out << c.name;
}

class WorldModelStepTimeTest : public ::testing::TestWithParam<StepTimeCase> {};

TEST_P(WorldModelStepTimeTest, MeanCycleOfTheRealPerceptions) {
    WorldModel& wm = wmtest::quietWorldModel();
    // Every time in the table must be acceptable: after the first, each is later than the one
    // before by no more than a second.
    for (float t : GetParam().times)
        ASSERT_TRUE(wm.update(wmtest::atRest(t)));
    EXPECT_NEAR(wm.getAverageStepTime(), GetParam().expected, 1e-6f);
}

// The mean is brought to whole server cycles, and not by plain rounding to the nearest: 0.024 s
// becomes 0.04. In OneCycleLostInTen nine intervals cover 0.20 s, about 0.0222 s each, and that
// still gives 0.02.
INSTANTIATE_TEST_SUITE_P(
    Table, WorldModelStepTimeTest,
    ::testing::Values(
        // Without an interval the server's cycle stands in.
        StepTimeCase{"NothingYet", {}, 0.02f}, StepTimeCase{"OnePerception", {57.3f}, 0.02f},
        StepTimeCase{"ThreeInARow", {0.02f, 0.04f, 0.06f}, 0.02f},
        StepTimeCase{"SixHundredthsApart", {100.0f, 100.06f}, 0.06f},
        StepTimeCase{"MeanOf24ThousandthsRoundsUp", {1.0f, 1.024f}, 0.04f},
        StepTimeCase{"OneCycleLostInTen",
                     {1.0f, 1.02f, 1.04f, 1.06f, 1.08f, 1.10f, 1.12f, 1.14f, 1.16f, 1.20f},
                     0.02f},
        // The empty perception of start-up (time 0) would make this 150 s.
        StepTimeCase{"LateStart", {300.0f, 300.02f}, 0.02f}),
    [](const ::testing::TestParamInfo<StepTimeCase>& info) { return std::string(info.param.name); });

TEST(WorldModelCycleTest, PredictsTheJointsWithTheLastActionFromTheFirstPerceptionOn) {
    WorldModel& wm = wmtest::quietWorldModel();
    // Holds no action until mAction is set, which stands for a player that has not acted yet.
    wmtest::FixedLastAction last;
    wm.setLastActionSource(&last);

    // No action performed yet: nothing to predict.
    wmtest::PerceptionPtr p = wmtest::atRest(4.0f);
    p->mJointPerception.mJoints[5].mAngle = 10.0f;
    ASSERT_TRUE(wm.update(p));
    EXPECT_EQ(wm.mPredictedPerception.mTime.mNow, 0.0f);

    // The first action meets a history without an interval: one server cycle.
    const auto action = boost::make_shared<action::JointAction>();
    action->mJointSpeeds[5] = 0.5f;  // rad/s
    last.mAction = action;
    p = wmtest::atRest(4.02f);
    p->mJointPerception.mJoints[5].mAngle = 10.0f;
    ASSERT_TRUE(wm.update(p));
    EXPECT_FLOAT_EQ(wm.mPredictedPerception.mTime.mNow, 4.04f);
    // Joint speeds are in radians per second and joint angles in degrees: 0.5 rad/s is about 28.65
    // degrees per second, so one cycle of 0.02 s adds about 0.573 degrees to the 10.
    EXPECT_NEAR(wm.mPredictedPerception.mJointPerception.jointAng(5),
                10.0f + 0.5f * 180.0f / 3.14159265f * 0.02f, 1e-4f);
    // The perception in the history is not advanced.
    EXPECT_EQ(wm.newest().mJointPerception.jointAng(5), 10.0f);
    EXPECT_FLOAT_EQ(wm.newest().mTime.mNow, 4.02f);

    // Without an action the prediction keeps what it had.
    last.mAction.reset();
    ASSERT_TRUE(wm.update(wmtest::atRest(4.04f)));
    // A fresh prediction would stand at 4.06, one cycle after the new perception; 4.04 is the one
    // made in the update before.
    EXPECT_FLOAT_EQ(wm.mPredictedPerception.mTime.mNow, 4.04f);
    // The world model holds a bare pointer to an object on this test's stack, so it is taken back
    // before that object goes.
    wm.setLastActionSource(nullptr);
}

TEST(WorldModelCycleTest, WithoutARobotModelTheCycleRunsOnTheSensors) {
    WorldModel& wm = wmtest::quietWorldModel();
    // The first perception has nothing before it to carry the angles on from: its gyro is not
    // integrated over the second since time 0.
    wmtest::PerceptionPtr p = wmtest::atRest(1.0f);
    p->mGyroRate.mRates[0] = Vector3f(-100.0f, 0.0f, 0.0f);
    ASSERT_TRUE(wm.update(p));
    p = wmtest::atRest(1.02f);
    p->mGyroRate.mRates[0] = Vector3f(-100.0f, 0.0f, 0.0f);
    ASSERT_TRUE(wm.update(p));
    EXPECT_TRUE(wm.mBoneTrans.empty());
    EXPECT_EQ(wm.mSupportFoot, robot::humanoid::Humanoid::ILLEGAL);
    // Only the second gyro reading counts: -100 degrees per second over 0.02 s is -2. Integrating
    // the first one over its whole second would add another -100.
    EXPECT_NEAR(wm.mBodyAngles[0], -2.0f, 1e-4f);
    // With no bone transforms stored, the query must still answer, and does so with a
    // default-constructed matrix.
    EXPECT_EQ(wm.getBoneTrans(robot::humanoid::Humanoid::BODY), math::TransMatrix<float>());
    EXPECT_FALSE(wm.isTouchBall(0));
}

TEST(WorldModelCycleTest, LyingAfterLongWithoutVisionOrWhileFallingBackwards) {
    WorldModel& wm = wmtest::quietWorldModel();
    // The steps build on one another: the third has no turning rate and relies on the verdict
    // reached in the second. a0 is the first body angle in degrees, gx the first gyro rate.
    struct Step {
        const char* what;
        float t;
        float a0;
        float gx;
        bool lying;
    };
    // The body angles are set by hand: no vision, no robot model.
    const Step steps[] = {
        {"standing", 1.0f, 0.0f, 0.0f, false},
        {"falling backwards", 1.02f, 40.0f, 30.0f, true},
        {"lying still on the back: the verdict holds", 1.04f, 85.0f, 0.0f, true},
        {"standing again", 1.06f, 5.0f, 0.0f, false},
        {"more than 10 s without a vision that localises", 11.1f, 0.0f, 0.0f, true},
    };
    float t = 0;
    for (const Step& s : steps) {
        // Time runs on in steps the world model takes: a long gap is walked through.
        for (t += 0.5f; t > 0.5f && t < s.t; t += 0.5f)
            ASSERT_TRUE(wm.update(wmtest::atRest(t)));
        t = s.t;
        const wmtest::PerceptionPtr p = wmtest::atRest(s.t);
        p->mGyroRate.mRates[0] = Vector3f(s.gx, 0.0f, 0.0f);
        ASSERT_TRUE(wm.update(p));
        // Set after update(), which itself changes the body angles from the gyro; the verdict is
        // then worked out again from these values.
        wm.mBodyAngles = Vector3f(s.a0, 0.0f, 0.0f);
        // The last step leaves the vision time at 1.06, so at 11.1 the last vision is 10.04 s old,
        // just over the limit of 10 s.
        if (s.t < 10.0f)
            wm.mLastVisionTime = s.t;
        wm.updateSelfLying();
        EXPECT_EQ(wm.mSelfLying, s.lying) << s.what;
    }
}

TEST(WorldModelCycleTest, SmallQueriesOnThePlayersOwnPlace) {
    WorldModel& wm = wmtest::quietWorldModel();
    struct Case {
        Vector3f pos;
        bool close;
    };
    // The cases bracket the limits at both ends of the field: a distance along x of 8.0 is out and
    // 8.01 in, 10.5 in and 10.6 out; sideways 2.0 is in and 2.05 out.
    const Case cases[] = {{{-8.5f, 0.0f, 0.5f}, true},  {{8.01f, -2.0f, 0.5f}, true},
                          {{10.5f, 1.0f, 0.5f}, true},  {{-8.0f, 0.0f, 0.5f}, false},
                          {{9.0f, 2.05f, 0.5f}, false}, {{10.6f, 0.0f, 0.5f}, false},
                          {{0.0f, 0.0f, 0.5f}, false}};
    for (const Case& c : cases) {
        wm.mMyVisionPos = c.pos;
        EXPECT_EQ(wm.isCloseToGoal(), c.close) << c.pos.x() << ", " << c.pos.y();
    }

    const wmtest::PerceptionPtr p = wmtest::atRest(1.0f);
    p->mJointPerception.mJoints[0].mAngle = 30.0f;
    p->mJointPerception.mJoints[1].mAngle = -10.0f;
    ASSERT_TRUE(wm.update(p));
    // The distance stays 2, while the angles of joints 0 and 1 in the newest perception are added
    // to the two directions: 5 + 30 = 35 and 1 - 10 = -9. That is why the perception has to be
    // accepted first.
    EXPECT_EQ(wm.turnToTorsoPol(Vector3f(2.0f, 5.0f, 1.0f)), Vector3f(2.0f, 35.0f, -9.0f));
}
