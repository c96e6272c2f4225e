// The goalkeeper's pure parts: the guard position, the five-cycle votes over scripted ball tracks,
// the side of a dive from the keeper's pose, and the choice of the save logic by posture.

#include <cmath>

#include <gtest/gtest.h>

#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "soccer/FiveCycleVote.h"
#include "soccer/GoalGuard.h"
#include "soccer/SaveDecision.h"
#include "soccer/SavePrediction.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/KeepBalance.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccer::GoalGuard;
using soccer::SaveDecision;
using soccer::SavePrediction;
using task::KeepBalance;

TEST(GoalGuardTest, StandsOnTheBisectorOfTheGoalMouthBetweenThePosts) {
    const struct {
        Vector2f ball;
        Vector2f expected;
        float tolerance;
    } cases[] = {
        // Straight in front: half a metre short of the posts' distance, on the middle line.
        {Vector2f(-6, 0), Vector2f(-8.5f, 0), 0.01f},
        {Vector2f(0, 0), Vector2f(-8.5f, 0), 0.01f},
        // Off to one side the keeper shifts toward the ball's side, never beyond the posts.
        {Vector2f(-6, 3), Vector2f(-8.2007f, 0.93f), 0.01f},
        {Vector2f(-6, -3), Vector2f(-8.2007f, -0.93f), 0.01f},
        // Near the goal line the keeper keeps off it, clear of the post and the net.
        {Vector2f(-8, 5), Vector2f(-8.65f, 0.99499995f), 0.01f},
        {Vector2f(-8, -5), Vector2f(-8.65f, -0.99499995f), 0.01f},
        {Vector2f(-8.96f, -3.48f), Vector2f(-8.65f, -0.99499995f), 0.01f},
        {Vector2f(-9.5f, 2), Vector2f(-8.65f, 0.99499995f), 0.01f},
    };
    for (const auto& c : cases) {
        const Vector2f pos = GoalGuard::calGoalKeeperDefensePos(c.ball);
        EXPECT_NEAR(pos.x(), c.expected.x(), c.tolerance) << c.ball.x() << ", " << c.ball.y();
        EXPECT_NEAR(pos.y(), c.expected.y(), c.tolerance) << c.ball.x() << ", " << c.ball.y();
        EXPECT_LE(std::fabs(pos.y()), GoalGuard::kMaxY);
        EXPECT_GE(pos.x(), GoalGuard::kGoalLineX + GoalGuard::kMinDepth - 1e-5f);
    }
}

TEST(FiveCycleVoteTest, HoldsOnThreeOfTheLastFiveCyclesAndVotesOncePerCycle) {
    const struct {
        const char* what;
        bool verdicts[6];
        int cycles;
        bool holds;
    } cases[] = {
        {"two true", {true, true}, 2, false},
        {"three true in a row", {true, true, true}, 3, true},
        {"three of five", {true, false, true, false, true}, 5, true},
        {"the oldest true drops out", {true, true, true, false, false, false}, 6, false},
    };
    for (const auto& c : cases) {
        soccer::FiveCycleVote vote;
        bool result = false;
        for (int i = 0; i < c.cycles; ++i)
            result = vote.vote(1.0f + 0.02f * i, [&] { return c.verdicts[i]; });
        EXPECT_EQ(result, c.holds) << c.what;
    }

    // A second call in the same cycle neither computes nor shifts a verdict.
    soccer::FiveCycleVote vote;
    int made = 0;
    for (int call = 0; call < 3; ++call)
        vote.vote(2.0f, [&] { return ++made, true; });
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(vote.holds());

    // Verdicts from a shot long ago are forgotten: one new true verdict does not make three.
    soccer::FiveCycleVote stale;
    for (int i = 0; i < 3; ++i)
        stale.vote(3.0f + 0.02f * i, [] { return true; });
    EXPECT_TRUE(stale.holds());
    EXPECT_FALSE(stale.vote(60.0f, [] { return true; }));
}

/** A standing keeper whose torso pose is set up in the world model, and a scripted ball. */
class SavePredictionTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    core::WorldModel& wm() const { return mClock.worldModel(); }
    float footLength() const {
        return dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot).getFootSize()[1];
    }

    /** The keeper at (x, y) facing body direction (degrees); its camera looks wherever heading says. */
    void placeKeeper(float x, float y, float bodyDirection, float heading) {
        const auto& nao = dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
        wm().mBoneTrans[nao.getBoneId(robot::humanoid::Humanoid::BODY)] = math::TransMatrix<float>(
            math::TransMatrix<float>::rotZ(bodyDirection - 90.0f), Vector3f(x, y, 0.35f));
        wm().mMyPos = Vector3f(x, y, 0);
        wm().mMyBodyDirection = bodyDirection;
        wm().mMyHeading = heading;
    }

    /** One cycle later, the ball at pos moving at vel. */
    void ballAt(const Vector2f& pos, const Vector2f& vel) {
        mTime += 0.02f;
        mClock.at(mTime);
        wm().mBallPos = Vector3f(pos.x(), pos.y(), 0.042f);
        wm().mBallVel = Vector3f(vel.x(), vel.y(), 0);
    }

    testsupport::MotionClock mClock;
    float mTime = 10.0f;
};

TEST_F(SavePredictionTest, BallBehindTheGoalLineIsVotedInAfterThreeCycles) {
    SavePrediction prediction;
    // Two noisy cycles that predict a goal, one that does not, then a steady run.
    const struct {
        Vector2f pos, vel;
        bool in;
    } track[] = {
        {Vector2f(-8, 0), Vector2f(-3, 0), false}, {Vector2f(-8.06f, 0), Vector2f(-3, 0), false},
        {Vector2f(-8.1f, 0), Vector2f(0.1f, 0), false}, {Vector2f(-8.1f, 0), Vector2f(-3, 0), true},
        {Vector2f(-8.16f, 0), Vector2f(-3, 0), true},
    };
    for (const auto& step : track) {
        ballAt(step.pos, step.vel);
        EXPECT_EQ(prediction.isBallWillInAfterNSteps(wm(), 65), step.in) << step.pos.x();
        // Asking again within the cycle changes nothing.
        EXPECT_EQ(prediction.isBallWillInAfterNSteps(wm(), 65), step.in) << step.pos.x();
    }
}

TEST_F(SavePredictionTest, DiveSideFollowsTheKeepersLateralAxis) {
    const struct {
        const char* what;
        float bodyDirection;
        float heading;
        Vector2f ballFrom;
        task::Direction side;
    } cases[] = {
        // Facing the field (+x), the keeper's left is +y.
        {"passes on its left", 0, 0, Vector2f(-6, 0.5f), task::DIR_LEFT},
        {"passes on its right", 0, 0, Vector2f(-6, -0.5f), task::DIR_RIGHT},
        {"at its middle", 0, 0, Vector2f(-6, 0.05f), task::DIR_NULL},
        // The camera turned aside does not turn the body.
        {"camera turned, ball on its left", 0, 60, Vector2f(-6, 0.5f), task::DIR_LEFT},
        // Turned a little to its left, a ball on the right of the goal still passes on its right.
        {"body turned, ball on its right", 20, 0, Vector2f(-6, -0.6f), task::DIR_RIGHT},
    };
    for (const auto& c : cases) {
        SavePrediction prediction;
        placeKeeper(-8.5f, 0, c.bodyDirection, c.heading);
        task::Direction side = task::DIR_NULL;
        Vector2f pos = c.ballFrom;
        for (int cycle = 0; cycle < 3; ++cycle) {
            ballAt(pos, Vector2f(-4, 0));
            side = prediction.calFallDirection(wm(), 65, footLength());
            pos.x() -= 0.08f;
        }
        EXPECT_EQ(side, c.side) << c.what;
    }
}

TEST_F(SavePredictionTest, BallRunningAlongTheFrontLineGivesNoSide) {
    // The keeper has turned to face the right touch line (-y), so its front line runs along x;
    // a ball that has come at it and then runs along that line crosses it nowhere.
    SavePrediction prediction;
    placeKeeper(-8.5f, 0, -90, -90);
    bool crossing = false;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ballAt(Vector2f(-8.4f, -2.0f + 0.08f * cycle), Vector2f(-0.3f, 4));
        crossing = prediction.isBallWillCrossMeAfterNStps(wm(), 65, footLength());
    }
    ASSERT_TRUE(crossing);
    ballAt(Vector2f(-7.5f, -0.4f), Vector2f(-4, 0.02f));
    ASSERT_TRUE(wm().isBallToOurGoal());
    EXPECT_EQ(prediction.calFallDirection(wm(), 65, footLength()), task::DIR_NULL);
}

TEST_F(SavePredictionTest, BallThatStaysOutOfReachOrRunsAwayGivesNoSide) {
    const struct {
        const char* what;
        Vector2f from, vel;
    } cases[] = {
        {"too slow to arrive", Vector2f(-4, 0.5f), Vector2f(-0.5f, 0)},
        {"away from the goal", Vector2f(-7, 0.5f), Vector2f(4, 0)},
    };
    for (const auto& c : cases) {
        SavePrediction prediction;
        placeKeeper(-8.5f, 0, 0, 0);
        task::Direction side = task::DIR_LEFT;
        for (int cycle = 0; cycle < 4; ++cycle) {
            ballAt(c.from, c.vel);
            side = prediction.calFallDirection(wm(), 65, footLength());
        }
        EXPECT_EQ(side, task::DIR_NULL) << c.what;
    }
}

TEST(SaveDecisionTest, ChoosesByPostureAndShot) {
    using D = SaveDecision;
    auto in = [](int state) {
        D::Inputs i;
        i.state = state;
        return i;
    };
    D::Inputs diveLeft = in(KeepBalance::PS_BALANCED);
    diveLeft.fallDirection = task::DIR_LEFT;
    diveLeft.ballAhead = 1.0f;
    diveLeft.toGoal = true;
    D::Inputs stopsShort = diveLeft;
    stopsShort.toGoal = false;
    D::Inputs diveRightLow = diveLeft;
    diveRightLow.fallDirection = task::DIR_RIGHT;
    diveRightLow.cameraHeight = 0.22f;
    D::Inputs diving = diveLeft;
    diving.headIsFall = true;
    D::Inputs ballClose = diveLeft;
    ballClose.ballAhead = 0.2f;
    D::Inputs ballSlow = diveLeft;
    ballSlow.ballSpeed = 0.4f;
    D::Inputs landed = in(KeepBalance::PS_BALANCED);
    landed.willCross = landed.toGoal = landed.divePoseReached = true;
    landed.cameraHeight = 0.15f;
    landed.downSide = task::DIR_RIGHT;
    D::Inputs holding = landed;
    holding.headIsKeepFall = true;
    D::Inputs downRight = in(KeepBalance::PS_RIGHT_FALL);
    downRight.toGoal = true;
    downRight.downSide = task::DIR_RIGHT;
    D::Inputs downSafe = in(KeepBalance::PS_DIVED);
    D::Inputs downHolding = downRight;
    downHolding.headIsKeepFall = true;
    D::Inputs gettingUp = downRight;
    gettingUp.watchBusy = true;
    // Sitting up in a get-up after a dive: the posture reads balanced, the camera is high.
    D::Inputs risingBallComing = diveLeft;
    risingBallComing.watchBusy = true;
    D::Inputs downFront = downRight;
    downFront.state = KeepBalance::PS_DIVED;
    D::Inputs downFrontHolding = downFront;
    downFrontHolding.headIsKeepFall = true;

    const struct {
        const char* what;
        D::Inputs in;
        D::Move move;
        task::Direction side;
    } cases[] = {
        {"standing, nothing coming", in(KeepBalance::PS_BALANCED), D::KEEP_BALANCE, task::DIR_NULL},
        {"ball passing on the left", diveLeft, D::DIVE, task::DIR_LEFT},
        {"too low to dive", diveRightLow, D::NOTHING, task::DIR_NULL},
        {"a dive under way", diving, D::NOTHING, task::DIR_NULL},
        {"ball already at the feet", ballClose, D::KEEP_BALANCE, task::DIR_NULL},
        {"ball trickling past", ballSlow, D::KEEP_BALANCE, task::DIR_NULL},
        {"ball stopping short of the goal line", stopsShort, D::KEEP_BALANCE, task::DIR_NULL},
        {"landed from a dive to the right", landed, D::HOLD, task::DIR_RIGHT},
        {"hold running", holding, D::PERFORM_QUEUE, task::DIR_NULL},
        {"fallen right, ball still coming", downRight, D::HOLD, task::DIR_RIGHT},
        {"fallen right, hold running", downHolding, D::PERFORM_QUEUE, task::DIR_NULL},
        {"fallen right, getting up, ball coming again", gettingUp, D::KEEP_BALANCE, task::DIR_NULL},
        {"getting up, upright for a moment, ball passing on the left", risingBallComing, D::KEEP_BALANCE,
         task::DIR_NULL},
        {"dived, danger over", downSafe, D::CLEAR_THEN_KEEP_BALANCE, task::DIR_NULL},
        {"on its front, ball still coming", downFront, D::CLEAR_THEN_KEEP_BALANCE, task::DIR_NULL},
        {"on its front, hold running", downFrontHolding, D::CLEAR_THEN_KEEP_BALANCE, task::DIR_NULL},
        {"lying after a fall", in(KeepBalance::PS_LIED), D::KEEP_BALANCE, task::DIR_NULL},
        {"unknown state", in(9), D::KEEP_BALANCE, task::DIR_NULL},
    };
    for (const auto& c : cases) {
        const D d = D::decide(c.in);
        EXPECT_EQ(d.move, c.move) << c.what;
        if (c.move == D::DIVE || c.move == D::HOLD) {
            EXPECT_EQ(d.side, c.side) << c.what;
        }
    }
}

TEST(SaveDecisionTest, HoldsTheSideTheKeeperWentDownOn) {
    const struct {
        int state;
        task::Direction lastDive;
        float roll;
        task::Direction side;
    } cases[] = {
        {KeepBalance::PS_LEFT_FALL, task::DIR_RIGHT, 80, task::DIR_LEFT},
        {KeepBalance::PS_RIGHT_FALL, task::DIR_LEFT, -80, task::DIR_RIGHT},
        {KeepBalance::PS_DIVED, task::DIR_RIGHT, -10, task::DIR_RIGHT},
        {KeepBalance::PS_DIVED, task::DIR_LEFT, 10, task::DIR_LEFT},
        {KeepBalance::PS_DIVED, task::DIR_NULL, -30, task::DIR_LEFT},
        {KeepBalance::PS_BALANCED, task::DIR_NULL, 30, task::DIR_RIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDecision::downSide(c.state, c.lastDive, c.roll), c.side) << c.state << " " << c.roll;
}

}  // namespace
