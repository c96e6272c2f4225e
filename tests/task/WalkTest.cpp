// The walks: how they decide to head for a waypoint, when they have arrived, what they pass to their
// steps, revise, and whether they bring the robot to the target when every planned step lands as
// planned (a world of feet without physics).

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/MoveCoM.h"
#include "task/Step.h"
#include "task/StepSlow.h"
#include "task/Walk.h"
#include "task/WalkHeading.h"
#include "task/WalkSlow.h"

namespace {

using robot::humanoid::Nao;
using task::Step;
using task::Walk;
using task::WalkHeading;
using task::WalkSlow;
using math::Vector2f;
using math::Vector3f;

constexpr float kD = 0.055f;

TEST(WalkHeadingTest, FacesTheWaypointForwardOrBackwardOrTurnsOnTheSpot) {
    const Vector2f maxSize(0.1f, 0.25f);  // direction 68.2 degrees
    const struct Case {
        const char* what;
        float wayDirection, bodyDirection, nextDirection;
        bool leftFoot, turnOnSpot;
        float turn;
        bool forward, turnOnly;
    } cases[] = {
        {"ahead", 10, 0, 10, true, false, 10, true, false},
        {"straight behind: backward", 180, 0, 180, true, false, 0, false, false},
        {"at +100 with the left foot: turn toward it on the spot", 100, 0, 100, true, false, 100, true, true},
        {"at -100 with the left foot: backward, turning back on the spot", -100, 0, -100, true, false, 80, false, true},
        {"at +100 with the right foot: backward", 100, 0, 100, false, false, -80, false, true},
        {"at -100 with the right foot: turn toward it", -100, 0, -100, false, false, -100, true, true},
        {"at 130 with either foot: backward", 130, 0, 130, false, false, -50, false, false},
        {"turn-on-spot flag: every turn on the spot", 10, 0, 10, true, true, 10, true, true},
        {"across the body axis", 80, 0, 80, true, false, 80, true, true},
    };
    for (const Case& c : cases) {
        const float a = c.wayDirection * static_cast<float>(M_PI / 180);
        const Vector2f next = Vector2f(std::cos(a), std::sin(a)) * 2.0f;
        const WalkHeading h = WalkHeading::decide(Vector2f(), c.bodyDirection, next, c.nextDirection, 50, maxSize,
                                                  c.leftFoot, c.turnOnSpot, true);
        EXPECT_NEAR(h.mTurn, c.turn, 1e-3f) << c.what;
        EXPECT_EQ(h.mForward, c.forward) << c.what;
        EXPECT_EQ(h.mTurnOnly, c.turnOnly) << c.what;
        EXPECT_FLOAT_EQ(h.mDistance, c.turnOnly ? 0.0f : 2.0f) << c.what;
    }
}

TEST(WalkHeadingTest, CloseToAWaypointThatMustBeFacedOtherwiseItSidestepsWhileTurning) {
    // 0.2 m to the right, to be faced at 90: the turn needed there is large for the way left.
    for (const bool forward : {true, false}) {
        const WalkHeading h = WalkHeading::decide(Vector2f(), 0, Vector2f(0, -0.2f), 90, 50,
                                                  Vector2f(0.1f, 0.25f), true, false, forward);
        EXPECT_FLOAT_EQ(h.mTurn, 90);
        EXPECT_EQ(h.mForward, forward);
        EXPECT_FALSE(h.mTurnOnly);
        // Half the way, in the body frame: straight to the right.
        const Vector2f v = h.stepRequest(0);
        EXPECT_NEAR(v.x(), 0.1f, 1e-6f);
        EXPECT_NEAR(v.y(), 0.0f, 1e-6f);
    }
}

TEST(WalkHeadingTest, AFarRequestIsShortenedToTheStepsReachInItsOwnDirectionAndShorterWhileTurning) {
    const struct {
        Vector2f request;
        float turn;
        Vector2f expected;
    } cases[] = {
        // Far, 10 degrees to the right: reaching out by the angle, not by the step's x limit.
        {{0.1736482f * 2, 0.9848078f * 2}, -10, {0.0434120f, 0.2462019f}},
        {{0, -3}, 0, {0, -0.25f}},
        {{0.1f, 0.2f}, 0, {0.1f, 0.2f}},
        {{0, 0}, 0, {0, 0}},
        // Turning 27.5 degrees, halfway to a short stride: 0.65 of the reach.
        {{0, 3}, 27.5f, {0, 0.1625f}},
        {{0, 3}, -45, {0, 0.075f}},
        {{0, 3}, 120, {0, 0.075f}},
        {{0.05f, 0.05f}, 120, {0.05f, 0.05f}},
    };
    for (const auto& c : cases) {
        const Vector2f v = WalkHeading::withinReach(c.request, c.turn);
        EXPECT_NEAR(v.x(), c.expected.x(), 1e-6f) << c.request.x() << ' ' << c.request.y();
        EXPECT_NEAR(v.y(), c.expected.y(), 1e-6f) << c.request.x() << ' ' << c.request.y();
    }
}

TEST(WalkHeadingTest, ARequestIsShortenedSoThatTheStepsCanStillStopOnTheTarget) {
    // Steps shorten by at most 0.05 each.
    const struct {
        const char* what;
        Vector2f request;
        float distance;
        float runningLength;
        Vector2f expected;
    } cases[] = {
        {"far away", {0, 0.25f}, 4, 0.21f, {0, 0.25f}},
        // 0.3 m from standing: 0.15 / 2 + 0.15² / 0.1 = 0.3.
        {"near, from standing", {0, 0.25f}, 0.3f, 0, {0, 0.15f}},
        {"near, in its own direction", {0.3f, 0.4f}, 0.3f, 0, {0.09f, 0.12f}},
        // The running step still carries the robot its own length on.
        {"the running step reaches the target", {0, 0.25f}, 0.3f, 0.3f, {0, 0}},
        {"the running step goes half the way", {0, 0.25f}, 0.45f, 0.15f, {0, 0.15f}},
        {"short enough already", {0, 0.1f}, 0.3f, 0, {0, 0.1f}},
        {"no request", {0, 0}, 0.3f, 0.2f, {0, 0}},
    };
    for (const auto& c : cases) {
        const Vector2f v = WalkHeading::withinStoppingDistance(c.request, c.distance, c.runningLength, 0.05f);
        EXPECT_NEAR(v.x(), c.expected.x(), 1e-6f) << c.what;
        EXPECT_NEAR(v.y(), c.expected.y(), 1e-6f) << c.what;
    }
}

TEST(WalkHeadingTest, ArrivalNeedsEveryOffsetAndTheLastStepWithinTheToleranceStrictly) {
    const Vector3f tolerance(0.01f, 0.01f, 3);
    const struct {
        Vector2f offset;
        float headingError;
        Vector2f lastSize;
        float lastTurn;
        bool arrived;
    } cases[] = {{{0.005f, -0.005f}, 2, {0.005f, 0}, -2, true},  {{0.01f, 0}, 0, {0, 0}, 0, false},
                 {{0, 0}, 3, {0, 0}, 0, false},                  {{0, 0}, 0, {0, 0.02f}, 0, false},
                 {{0, 0}, 0, {0.01f, 0}, 0, false},              {{0, 0}, 0, {0, 0}, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WalkHeading::isArrived(c.offset, c.headingError, c.lastSize, c.lastTurn, tolerance), c.arrived);
}

/**
 * A world of feet without physics: the robot stands on its support foot; a step that leaves its
 * walk's queue has landed its swing foot where it was planned, at its size and turn from its
 * standard place beside the support foot, and that foot supports from then on. The world model
 * sees the robot where the support foot says: its ground position (the stance's middle) and its
 * body direction.
 */
class FootWorld {
public:
    FootWorld(core::WorldModel& wm, const Vector2f& at, float direction) : mWm(wm), mDirection(direction) {
        // Standing with the right foot as support, the stance's middle at the start.
        mSupport = at + right() * kD;
        mLeftSupports = false;
        publish();
    }

    /** The swing foot of a step lands: size (x, y) and turn in the support foot's frame. */
    void land(bool left, const Vector2f& size, float turn) {
        const float side = left ? -2 * kD : 2 * kD;
        mSupport = mSupport + right() * (side + size.x()) + forward() * size.y();
        mDirection = math::normalizeAngle(mDirection + turn);
        mLeftSupports = left;
        ++mSteps;
        publish();
    }

    Vector2f position() const { return Vector2f(mWm.mMyPos.x(), mWm.mMyPos.y()); }
    float direction() const { return mDirection; }
    int steps() const { return mSteps; }

private:
    Vector2f forward() const {
        return Vector2f(math::cosDeg(mDirection), math::sinDeg(mDirection));
    }
    Vector2f right() const {
        return Vector2f(math::sinDeg(mDirection), -math::cosDeg(mDirection));
    }
    void publish() {
        // The support point lies half the feet distance toward the other foot's standard place.
        const Vector2f middle = mSupport + right() * (mLeftSupports ? kD : -kD);
        mWm.mMyPos = Vector3f(middle.x(), middle.y(), 0);
        mWm.mMyVisionPos = Vector3f(middle.x(), middle.y(), 0.5f);
        mWm.mMyBodyDirection = mDirection;
    }

    core::WorldModel& mWm;
    Vector2f mSupport;
    float mDirection;
    bool mLeftSupports = false;
    int mSteps = 0;
};

class WalkTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest<Nao>::SetUp();
        Step::resetLimits();
        wm().mBallPos = Vector3f(8, 5, 0.042f);
        wm().mOpponents.clear();
        wm().mTeammates.clear();
        wm().mBoneTrans.clear();
        for (int i = 1; i <= 10; ++i)
            mClock.at(0.02f * static_cast<float>(i));
        mTime = 0.2f;
    }

    core::WorldModel& wm() const { return mClock.worldModel(); }

    static boost::shared_ptr<Walk> walkTo(const Vector2f& target, float direction) {
        return boost::make_shared<Walk>(target, direction, false, false, false, Vector3f(0.01f, 0.01f, 3), 0, false,
                                        false, nullptr);
    }

    /** One think cycle of a task at the next game time. */
    task::Task::ActionPtr cycle(task::Task& task) {
        mTime += 0.02f;
        mClock.at(mTime);
        return task.perform();
    }

    /**
     * Runs a walk in the world of feet until it is done or maxCycles pass. Every step that
     * leaves the walk's queue lands as planned. The step kinds are Step or StepSlow.
     */
    template <class StepKind, class WalkKind>
    bool run(WalkKind& walk, FootWorld& world, int maxCycles, const std::function<void()>& landed = {}) {
        boost::shared_ptr<const StepKind> running;
        for (int i = 0; i < maxCycles; ++i) {
            cycle(walk);
            const auto front = boost::dynamic_pointer_cast<const StepKind>(walk.getFirstSubTask());
            if (running && front != running) {
                world.land(running->isLeft(), running->getSize(), running->getTurn());
                if (landed)
                    landed();
            }
            running = front;
            if (walk.isDone())
                return true;
        }
        return false;
    }

    testsupport::MotionClock mClock;
    float mTime = 0;
};

TEST_F(WalkTest, AWalkThatStartsOnItsTargetQueuesNothingAndIsDoneNextCycle) {
    FootWorld world(wm(), Vector2f(1, 2), 30);
    const auto walk = walkTo(Vector2f(1, 2), 32);
    EXPECT_FALSE(walk->isDone());
    EXPECT_FALSE(cycle(*walk));
    EXPECT_TRUE(walk->isStarted());
    EXPECT_EQ(walk->getSubTaskCount(), 0u);
    EXPECT_TRUE(walk->isDone());
}

TEST_F(WalkTest, OnTheTargetAfterALongStepItStillPlansASmallOne) {
    for (const float lastStep : {0.0f, 0.15f}) {
        Step::resetLimits();
        FootWorld world(wm(), Vector2f(1, 2), 0);
        const auto walk = walkTo(Vector2f(1, 2), 0);
        Step::Previous before;
        before.mSize = Vector2f(0, lastStep);
        walk->append(boost::make_shared<Step>(true, false, Vector2f(0, lastStep), 0, before, 0.35f, false, Vector2f(),
                                              false, false, false, walk.get()));
        std::size_t mostQueued = 0;
        for (int i = 0; i < 20 && !walk->isDone(); ++i) {
            cycle(*walk);
            mostQueued = std::max(mostQueued, walk->getSubTaskCount());
        }
        EXPECT_EQ(mostQueued, lastStep > 0 ? 2u : 1u) << lastStep;
    }
}

TEST_F(WalkTest, ReviseTakesOverTheGoalAndKeepsTheQueue) {
    FootWorld world(wm(), Vector2f(0, 0), 0);
    const auto walk = walkTo(Vector2f(2, 0), 0);
    cycle(*walk);
    ASSERT_EQ(walk->getSubTaskCount(), 1u);
    const auto step = walk->getFirstSubTask();
    const auto newer = boost::make_shared<Walk>(Vector2f(-1, 3), 45, true, false, true, Vector3f(0.1f, 0.1f, 5), 1,
                                                false, true, nullptr);
    EXPECT_TRUE(walk->revise(newer));
    EXPECT_EQ(walk->getTarget(), Vector2f(-1, 3));
    EXPECT_FLOAT_EQ(walk->getDirection(), 45);
    EXPECT_EQ(walk->getTolerance(), Vector3f(0.1f, 0.1f, 5));
    EXPECT_TRUE(walk->isAvoidBall());
    EXPECT_TRUE(walk->isStarted());
    EXPECT_EQ(walk->getFirstSubTask(), step);

    const auto slow = boost::make_shared<WalkSlow>(Vector2f(5, 5), 0, false, nullptr);
    EXPECT_FALSE(walk->revise(slow));
    EXPECT_EQ(walk->getTarget(), Vector2f(-1, 3));
    EXPECT_FALSE(slow->revise(walk));
}

TEST_F(WalkTest, AnOpponentCloseByLowersTheLift) {
    const struct {
        bool opponentNine;
        float lift;
    } cases[] = {{false, 0.7f * 0.015f}, {true, 0.7f * 0.7f * 0.015f}};
    for (const auto& c : cases) {
        Step::resetLimits();
        FootWorld world(wm(), Vector2f(0, 0), 0);
        wm().mOpponents.clear();
        if (c.opponentNine)
            wm().mOpponents[9] = Vector3f(0.3f, 0.2f, 0.4f);
        wm().mOpponents[3] = Vector3f(0.1f, 0.1f, 0.4f);
        const auto walk = walkTo(Vector2f(2, 0), 0);
        cycle(*walk);
        const auto step = boost::dynamic_pointer_cast<const Step>(walk->getFirstSubTask());
        ASSERT_TRUE(step);
        EXPECT_NEAR(step->getLiftHeight(), c.lift, 1e-6f);
    }
}

TEST_F(WalkTest, ReachesItsTargetWhenEveryStepLandsAsPlanned) {
    const struct Case {
        const char* what;
        Vector2f target;
        float direction;
        int maxSteps;
    } cases[] = {
        {"4 m ahead", {4, 0}, 0, 50},
        {"2 m behind, facing on", {-2, 0}, 0, 30},
        {"2 m behind, turned round", {-2, 0}, 180, 35},
        {"2 m to the left, facing it", {0, 2}, 90, 40},
        {"2 m to the right, facing it", {0, -2}, -90, 40},
        {"a little to the side, facing on", {0.1f, -0.3f}, 0, 20},
    };
    for (const Case& c : cases) {
        Step::resetLimits();
        FootWorld world(wm(), Vector2f(0, 0), 0);
        const auto walk = walkTo(c.target, c.direction);
        ASSERT_TRUE((run<Step>(*walk, world, 50 * c.maxSteps))) << c.what;
        EXPECT_LE(world.steps(), c.maxSteps) << c.what;
        EXPECT_LT((world.position() - c.target).length(), 0.015f) << c.what;
        EXPECT_LT(std::fabs(math::normalizeAngle(world.direction() - c.direction)), 3.0f) << c.what;
    }
}

TEST_F(WalkTest, AWalkAheadSlowsDownInTimeAndNeverPassesItsTarget) {
    // Slowing only once half the distance left was shorter than the stride, the steps, which may
    // shorten by 0.05 each, passed the target by a quarter of a metre and walked back to it.
    FootWorld world(wm(), Vector2f(0, 0), 0);
    const auto walk = walkTo(Vector2f(4, 0), 0);
    float furthest = 0;
    ASSERT_TRUE((run<Step>(*walk, world, 2500, [&] { furthest = std::max(furthest, world.position().x()); })));
    EXPECT_LT(furthest, 4.01f);
    EXPECT_LT((world.position() - Vector2f(4, 0)).length(), 0.015f);
}

TEST_F(WalkTest, WalksAroundATeamMateInTheWay) {
    FootWorld world(wm(), Vector2f(-4, 0), 0);
    wm().mTeammates[5] = Vector3f(-2, 0.02f, 0.4f);
    const auto walk = walkTo(Vector2f(0, 0), 0);
    float closest = 100;
    boost::shared_ptr<const Step> running;
    for (int i = 0; i < 3000 && !walk->isDone(); ++i) {
        cycle(*walk);
        const auto front = boost::dynamic_pointer_cast<const Step>(walk->getFirstSubTask());
        if (running && front != running)
            world.land(running->isLeft(), running->getSize(), running->getTurn());
        running = front;
        closest = std::min(closest, (world.position() - Vector2f(-2, 0.02f)).length());
    }
    EXPECT_TRUE(walk->isDone());
    EXPECT_LT((world.position() - Vector2f(0, 0)).length(), 0.015f);
    // The team-mate's segment reaches half a body width and 0.2 m to either side.
    EXPECT_GT(closest, 0.2f);
}

TEST_F(WalkTest, ASlowWalkShiftsTheBodyFirstThenReachesItsTarget) {
    FootWorld world(wm(), Vector2f(0, 0), 0);
    WalkSlow walk(Vector2f(1, 0), 0, false, nullptr);
    cycle(walk);
    const auto& queue = walk.getSubTasks();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<task::MoveCoM>(queue.front()));
    EXPECT_TRUE(boost::dynamic_pointer_cast<task::MoveCoM>(*std::next(queue.begin())));
    EXPECT_TRUE(boost::dynamic_pointer_cast<task::StepSlow>(queue.back()));

    ASSERT_TRUE((run<task::StepSlow>(walk, world, 5000)));
    EXPECT_LT((world.position() - Vector2f(1, 0)).length(), 0.03f);
    EXPECT_LT(std::fabs(world.direction()), 3.0f);
}

TEST_F(WalkTest, ASlowWalkOnItsTargetClearsItsQueueAtOnce) {
    FootWorld world(wm(), Vector2f(1, 1), 0);
    WalkSlow walk(Vector2f(1.01f, 1), 1, false, nullptr);
    EXPECT_FALSE(cycle(walk));
    EXPECT_EQ(walk.getSubTaskCount(), 0u);
    EXPECT_TRUE(walk.isDone());
}

}  // namespace
