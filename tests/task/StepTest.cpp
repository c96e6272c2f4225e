// Steps: the timing of their key poses, the limits of a planned step against the step before it,
// the key poses they queue, and when they may be cut off. The step limits are shared by all steps
// of the process; every case starts from their start-up values.

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/Step.h"
#include "task/StepGeometry.h"
#include "task/StepSlow.h"
#include "task/SwingFoot.h"
#include "task/SwingFootSlow.h"

namespace {

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using task::Step;
using task::StepGeometry;
using task::StepSlow;
using math::Vector2f;
using math::Vector3f;

// The Nao's half feet distance and half foot height.
constexpr float kD = 0.055f;
constexpr float kH0 = 0.015f;

TEST(StepGeometryTest, OneCycleIsOneCycleAndOddStepTimesStayWithinTwo) {
    // The world model's own rounding of a 50 Hz history: floor(mean / 0.02 + 0.8) x 0.02.
    const float rounded = std::floor(0.0200001f / 0.02f + 0.8f) * 0.02f;
    // The result is 1 or 2 whatever comes in: zero, negative and NaN times fall to 1, while 0.06
    // s, 5 s and infinity stop at 2. A key pose therefore lasts either 0.04 s or 0.08 s.
    const struct {
        float stepTime;
        int cycles;
    } cases[] = {{0.02f, 1},
                 {rounded, 1},
                 {static_cast<float>(0.02), 1},
                 {0.0200001f, 1},
                 {0.0f, 1},
                 {-0.02f, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1},
                 {0.04f, 2},
                 {0.06f, 2},
                 {5.0f, 2},
                 {std::numeric_limits<float>::infinity(), 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(StepGeometry::cyclesPerStep(c.stepTime), c.cycles) << c.stepTime;
        EXPECT_FLOAT_EQ(StepGeometry::keyPoseTime(c.stepTime), 0.04f * static_cast<float>(c.cycles)) << c.stepTime;
    }
}

TEST(StepGeometryTest, KeyPoseCountsRoundTheQuotientUpInSinglePrecisionAndStayBounded) {
    // The last argument of keyPoseCount is the least count: 0.14 / 0.08 is 1.75, rounds up to 2
    // and is raised to 4. Single precision matters for 0.2 / 0.04: the float quotient is exactly
    // 5, but the same two floats divided in double give slightly more than 5, which would round up
    // to 6. A zero pose time gives infinity and ends at kMaxKeyPoses; a NaN duration gives the
    // least count.
    const struct {
        float duration, poseTime;
        int count;
    } cases[] = {{0.14f, 0.04f, 4},  {0.161f, 0.04f, 5}, {0.2f, 0.04f, 5},   {0.22f, 0.04f, 6},
                 {0.23f, 0.04f, 6},  {0.253f, 0.04f, 7}, {0.14f, 0.08f, 4},  {0.253f, 0.08f, 4},
                 {0.0f, 0.04f, 4},   {std::numeric_limits<float>::quiet_NaN(), 0.04f, 4},
                 {0.2f, 0.0f, StepGeometry::kMaxKeyPoses}, {1e9f, 0.04f, StepGeometry::kMaxKeyPoses}};
    for (const auto& c : cases)
        EXPECT_EQ(StepGeometry::keyPoseCount(c.duration, c.poseTime, 4), c.count) << c.duration << " / " << c.poseTime;
}

// Sets up the state the steps read: a Nao as the current robot, start-up limits, ball and robot
// positions, and a history of ten perceptions. gtest builds a new fixture for each test, so the
// clock and its world model access start afresh, whereas the static limits of Step need the
// explicit reset.
class StepTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest<Nao>::SetUp();
        Step::resetLimits();
        // The ball far ahead, the robot at the centre: no rule for the ball applies.
        wm().mBallPos = Vector3f(5, 5, 0.042f);
        wm().mMyVisionPos = Vector3f(0, 0, 0.5f);
        // A 50 Hz history.
        for (int i = 1; i <= 10; ++i)
            mClock.at(0.02f * static_cast<float>(i));
    }

    core::WorldModel& wm() const { return mClock.worldModel(); }

    /** The key poses a step queued, in order. */
    template <class Pose>
    static std::vector<boost::shared_ptr<const Pose>> poses(const task::Task& step) {
        std::vector<boost::shared_ptr<const Pose>> out;
        // A sub task of another type becomes a null pointer but keeps its place, so the size of
        // the result is always the number of queued sub tasks.
        for (const task::Task::TaskPtr& t : step.getSubTasks())
            out.push_back(boost::dynamic_pointer_cast<const Pose>(t));
        return out;
    }

    testsupport::MotionClock mClock;
};

TEST_F(StepTest, PlansKeepSizeTurnLiftAndDurationWithinTheirLimits) {
    // Builds the step before, of which a plan takes its starting values. The big-step flag is left
    // at its default, and the one case that needs it sets it itself.
    const auto previous = [](Vector2f size, float turn, float period, float lift) {
        Step::Previous p;
        p.mSize = size;
        p.mTurn = turn;
        p.mStepPeriod = period;
        p.mLiftHeight = lift;
        return p;
    };
    const Step::Previous none;
    // The two lift heights expected below: 0.7 x 0.015 = 0.0105 and 1.8 x 0.015 = 0.027. A lift
    // between them, such as 0.025, comes from the limit on its rise: 0.02 + 0.005.
    const float small = 0.7f * kH0;
    const float normal = 1.8f * kH0;
    // Each case gives a request, the step before it and the plan expected. The growth limits count
    // from the previous step: asked for 5 forward after 0, a step gets 0.05; asked for -5 after
    // -0.1, it gets -0.15. Only the part of a request that these limits let through is planned,
    // and the next step can go on from there.
    const struct Case {
        const char* what;
        bool left;
        Vector2f request;
        float turn;
        Step::Previous previous;
        bool forward, turnOnSpot, sideways;
        Vector2f size;
        float stepTurn, lift, period;
        bool big;
    } cases[] = {
        {"first long straight step: speed grows by 0.05", true, {0, 5}, 0, none, true, false, false,
         {0, 0.05f}, 0, small, 0.22f, false},
        {"a left step turns only left", true, {0, 0}, -20, none, true, true, false, {0, 0}, 0, small, 0.14f, false},
        {"a right step turns only right", false, {0, 0}, 20, none, true, true, false, {0, 0}, 0, small, 0.14f, false},
        {"a turn of 90 grows by at most 20 and the turning foot keeps beside the support", true, {0, 0}, 90, none,
         true, true, false, {0.0062337f, -0.0332213f}, 20, small, 0.161f, true},
        {"lift rises by 5 mm, duration by 0.04", true, {0, 0.2f}, 0, previous({0, 0.1f}, 0, 0.14f, 0.02f), true,
         false, false, {0, 0.15f}, 0, 0.025f, 0.18f, false},
        {"lift falls at once", true, {0, 0}, 0, previous({0, 0}, 0, 0, 0.03f), true, false, false, {0, 0}, 0, small,
         0.14f, false},
        {"a right sideways step reaches out to 0.14", false, {0.2f, 0}, 0, previous({0.12f, 0.06f}, 0, 0, 0), true,
         false, true, {0.14f, 0.018f}, 0, normal, 0.161f, true},
        {"a left sideways step reaches out to -0.14", true, {-0.2f, 0}, 0, previous({-0.12f, 0.06f}, 0, 0, 0), true,
         false, true, {-0.14f, 0.018f}, 0, normal, 0.161f, true},
        {"a left foot asked right never lands on the support foot", true, {0.2f, 0}, 0,
         previous({0, 0.06f}, 0, 0, 0), true, false, true, {0.03f, 0.018f}, 0, small, 0.22f, false},
        {"long straight backward", true, {0, -5}, 0, previous({0, -0.1f}, 0, 0, 0), false, false, false,
         {0, -0.15f}, 0, normal, 0.2f, false},
        {"two big steps never follow each other", false, {0.2f, 0}, 0, [&] {
             // The same request and previous size as in the right sideways case above, with only
             // the flag added. There the step is big and takes 0.161 s; here it reaches equally
             // far but is not marked big and takes 0.14 s.
             Step::Previous p = previous({0.12f, 0.06f}, 0, 0, 0);
             p.mIsBigStep = true;
             return p;
         }(),
         true, false, true, {0.14f, 0.018f}, 0, normal, 0.14f, false},
    };
    for (const Case& c : cases) {
        // Planning writes to the shared limits, so without this a case with a long previous step
        // could narrow the limits of the cases after it.
        Step::resetLimits();
        const Step::Plan plan = Step::plan(c.left, false, c.request, c.turn, c.previous, c.forward, c.turnOnSpot,
                                           c.sideways, false);
        EXPECT_NEAR(plan.mSize.x(), c.size.x(), 1e-5f) << c.what;
        EXPECT_NEAR(plan.mSize.y(), c.size.y(), 1e-5f) << c.what;
        EXPECT_NEAR(plan.mTurn, c.stepTurn, 1e-4f) << c.what;
        EXPECT_NEAR(plan.mLiftHeight, c.lift, 1e-6f) << c.what;
        EXPECT_NEAR(plan.mStepPeriod, c.period, 1e-6f) << c.what;
        EXPECT_EQ(plan.mIsBigStep, c.big) << c.what;
        // The change is measured from the previous step's size, not from the request: 0.15 after
        // 0.1 is a change of 0.05, although 0.2 was asked for.
        EXPECT_NEAR(plan.mSizeChange.x(), c.size.x() - c.previous.mSize.x(), 1e-5f) << c.what;
        EXPECT_NEAR(plan.mSizeChange.y(), c.size.y() - c.previous.mSize.y(), 1e-5f) << c.what;
    }
}

TEST_F(StepTest, ForwardLimitComparesTheRequestWithStraightAheadWhereverTheRobotFaces) {
    // The angle is measured from straight ahead, to either side. At 40 degrees the limit depends
    // on the ball: 0.2 normally, 0.21 once the robot is past it. At 20 degrees or less it is 0.21,
    // and at 60 or more 0.16, in both of the ball cases listed.
    const struct {
        float offAhead;
        bool pastTheBall;
        float limit;
    } cases[] = {{0, false, 0.21f},  {20, false, 0.21f}, {-20, false, 0.21f}, {40, false, 0.2f},
                 {-40, false, 0.2f}, {40, true, 0.21f},  {60, false, 0.16f},  {-60, true, 0.16f},
                 {180, false, 0.16f}};
    // The limits are not reset between these cases. Each heading begins with 0.21 right after a
    // case that left 0.16, so the test also shows that every plan sets the forward limit anew.
    for (const float heading : {0.0f, 90.0f, 180.0f, -90.0f}) {
        wm().mMyHeading = heading;
        for (const auto& c : cases) {
            // The ball lies at x = 5, so 6 is past it and 0 is short of it.
            wm().mMyVisionPos.x() = c.pastTheBall ? 6.0f : 0.0f;
            // In a request x is sideways and y is forward, so straight ahead is 90 degrees. The
            // heading must not enter here, as the request is already relative to the robot.
            const float direction = (90 + c.offAhead) * static_cast<float>(M_PI / 180);
            Step::plan(true, false, Vector2f(std::cos(direction), std::sin(direction)) * 0.1f, 0, Step::Previous(),
                       true, false, false, false);
            EXPECT_FLOAT_EQ(Step::mMaxSize.y(), c.limit) << c.offAhead << " off ahead, heading " << heading;
        }
    }
}

TEST_F(StepTest, ALongStepLowersTheTurnLimitForGood) {
    // The bounds differ by direction: a previous step of 0.2 forward or 0.15 backward still leaves
    // 50 degrees, while 0.21 or 0.16 backward lowers the limit to 40.
    const struct {
        float previousY;
        float maxDir;
    } cases[] = {{0.2f, 50}, {0.21f, 40}, {-0.15f, 50}, {-0.16f, 40}};
    for (const auto& c : cases) {
        Step::resetLimits();
        Step::Previous p;
        p.mSize = Vector2f(0, c.previousY);
        Step::plan(true, false, Vector2f(), 0, p, true, false, false, false);
        // The second plan follows a step of size zero and asks for a large turn. The lowered limit
        // must still stand then; it only returns to its start-up value through resetLimits().
        Step::plan(true, false, Vector2f(), 90, Step::Previous(), true, false, false, false);
        EXPECT_FLOAT_EQ(Step::mMaxDir, c.maxDir) << c.previousY;
    }
}

TEST_F(StepTest, AStepTurnsAtMostTwentyDegreesAndAfterALongStrideTen) {
    // Left steps are given positive turns and right steps negative ones, since a foot turns only
    // to its own side. After a stride of 0.16 or more, in either direction, 10 degrees is the
    // most. Ten is not a plain cap there: after 0.25 a request of 5 degrees is cut to 3, whereas
    // after a standing step 10 degrees pass whole.
    const struct {
        bool left;
        float previousY;
        float turn;
        float stepTurn;
    } cases[] = {
        {true, 0, 90, 20},        {false, 0, -90, -20},     {true, 0.1f, 40, 20},  {false, 0.1f, -40, -20},
        {true, 0.25f, 40, 10},    {false, 0.25f, -40, -10}, {true, 0.16f, 90, 10}, {true, -0.16f, 40, 10},
        {true, 0, 10, 10},        {true, 0.25f, 5, 3},
    };
    for (const auto& c : cases) {
        Step::resetLimits();
        Step::Previous p;
        p.mSize = Vector2f(0, c.previousY);
        const Step::Plan plan = Step::plan(c.left, false, Vector2f(0, 0.1f), c.turn, p, true, false, false, false);
        EXPECT_NEAR(plan.mTurn, c.stepTurn, 1e-4f) << c.left << ' ' << c.previousY << ' ' << c.turn;
    }
}

TEST_F(StepTest, ARequestThatIsNotANumberAsksForNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only x and the turn are NaN, yet the valid 0.1 forward is dropped as well: a size that is
    // partly unusable counts as no request. NaN needs this handling of its own because every
    // ordered comparison with it is false, so limits made of comparisons may let it through.
    const Step::Plan plan = Step::plan(true, false, Vector2f(nan, 0.1f), nan, Step::Previous(), true, false, false,
                                       false);
    EXPECT_TRUE(math::isFinite(plan.mSize));
    EXPECT_FLOAT_EQ(plan.mSize.length(), 0);
    EXPECT_FLOAT_EQ(plan.mTurn, 0);
}

TEST_F(StepTest, AForwardStepLeavesItsLandingToTheNextAndABackwardStepLands) {
    Step::Previous p;
    p.mSize = Vector2f(0, 0.08f);
    p.mStepPeriod = 0.16f;
    // 0.16 s grows to 0.2 s: five key-pose slots of 0.04 s, the last one left to the next step.
    const Step forward(true, false, Vector2f(0, 0.1f), 0, p, 0.35f, true, Vector2f(), false, false, false, nullptr);
    ASSERT_FLOAT_EQ(forward.getStepPeriod(), 0.2f);
    const auto swings = poses<task::SwingFoot>(forward);
    ASSERT_EQ(swings.size(), 4u);
    const task::SwingFoot& last = *swings.back();
    // Four fifths of the way from (0, -0.08) to (0, 0.1), still lifted 1.35 x 0.64 of the lift.
    EXPECT_NEAR(last.getLeftFootTrans().pos().x(), -kD, 1e-5f);
    // The previous step put the other foot 0.08 ahead, so this foot starts 0.08 behind its
    // support. The way is 0.08 + 0.1 = 0.18, of which four fifths are 0.144, and -0.08 + 0.144 =
    // 0.064.
    EXPECT_NEAR(last.getLeftFootTrans().pos().y(), 0.064f, 1e-5f);
    // The lift follows the parabola 4s - 4s² over the share s of the swing: 0 at both ends, 1 in
    // the middle, and 3.2 - 2.56 = 0.64 at s = 0.8.
    EXPECT_NEAR(last.getLeftFootTrans().pos().z(), kH0 + 1.35f * 0.64f * 1.8f * kH0, 1e-5f);
    // Walking forward at 50 Hz the toe is raised by 10 degrees, lowered with the way done: a fifth left.
    EXPECT_NEAR(last.getLeftFootTrans().rot()(2, 1), std::sin(2 * static_cast<float>(M_PI) / 180), 1e-5f);
    for (const auto& s : swings)
        EXPECT_FLOAT_EQ(s->getDuration(), 0.04f);

    Step::Previous b;
    b.mSize = Vector2f(0, -0.1f);
    const Step backward(false, false, Vector2f(0, -5), 0, b, 0.35f, false, Vector2f(), false, false, false, nullptr);
    ASSERT_FLOAT_EQ(backward.getStepPeriod(), 0.2f);
    const auto back = poses<task::SwingFoot>(backward);
    // All five slots are queued, unlike the four of the forward step, so the last pose has s = 1,
    // where the parabola is back at zero and the sole is on the ground. The third pose has s = 0.6
    // and 0.96 of the full lift.
    ASSERT_EQ(back.size(), 5u);
    // The last pose puts the foot down at the step's size.
    EXPECT_NEAR(back.back()->getRightFootTrans().pos().y(), -0.15f, 1e-5f);
    EXPECT_NEAR(back.back()->getRightFootTrans().pos().z(), kH0, 1e-6f);
    // The middle one lifts it highest, without the forward factor.
    EXPECT_NEAR(back[2]->getRightFootTrans().pos().z(), kH0 + 1.8f * kH0 * (4 * 0.6f - 4 * 0.36f), 1e-5f);
}

TEST_F(StepTest, AForwardSwingRaisesItsToeOnlyAheadOfTheSupportFootAndLowersItTowardTheLanding) {
    // A long stride: the foot swings from 0.2 behind to 0.2 ahead in six slots, five of them queued.
    Step::Previous p;
    p.mSize = Vector2f(0, 0.2f);
    p.mStepPeriod = 0.22f;
    const Step step(true, false, Vector2f(0, 0.2f), 0, p, 0.35f, true, Vector2f(), false, false, false, nullptr);
    const auto swings = poses<task::SwingFoot>(step);
    ASSERT_EQ(swings.size(), 5u);
    // Behind and beside the support foot the sole stays level; ahead of it the toe rises by 10
    // degrees times the share of the swing still to go, so that the landing foot is nearly flat
    // and its ankle need not snap level within one cycle.
    const float expected[] = {0, 0, 0, 10.0f / 3, 10.0f / 6};
    // Pose i stands at the share (i + 1) / 6, at -0.2 + 0.4 x share. The third is exactly beside
    // the support foot at 0 and still level; the fourth is 0.067 ahead with a third of the swing
    // to go, hence 10 / 3 degrees.
    for (std::size_t i = 0; i < swings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(swings[i]->getLeftFootTrans().rot()(2, 1), std::sin(expected[i] * static_cast<float>(M_PI) / 180),
                    1e-5f);
    }
}

TEST_F(StepTest, TheSwingFootTurnsFromWhereThePreviousStepLeftItToItsOwnTurn) {
    Step::Previous p;
    p.mTurn = -20;
    const Step step(true, false, Vector2f(), 40, p, 0.35f, false, Vector2f(), true, false, false, nullptr);
    const auto swings = poses<task::SwingFoot>(step);
    ASSERT_FALSE(swings.empty());
    // The share is taken over the queued poses, which works because this step is not a forward
    // one: its landing pose is in the queue too. A forward step would need one slot more here.
    const float n = static_cast<float>(swings.size());
    for (std::size_t i = 0; i < swings.size(); ++i) {
        const float share = static_cast<float>(i + 1) / n;
        // The previous step turned by -20, which leaves this foot at +20 as seen from the new
        // support foot. The yaw runs evenly from there: at share 0 the formula gives 20, at share
        // 1 the step's own turn.
        EXPECT_NEAR(task::LowerLimbsMotion::yawOf(swings[i]->getLeftFootTrans().rot()),
                    share * (-20 + step.getTurn()) + 20, 1e-3f);
    }
}

TEST_F(StepTest, KeyPosesKeepTheirTimeBoundedWhateverTheAverageStepTime) {
    const struct {
        const char* what;
        // These times replace the 50 Hz history. Steps of 0.04 s or of 5 s both give poses of 0.08
        // s: 0.22 / 0.08 rounds up to 3, is raised to the least count of 4, and the landing is
        // left out, so 3 remain. At 0.04 s there are 6 slots and 5 poses.
        std::vector<float> history;
        float poseTime;
        std::size_t poses;
    } cases[] = {
        {"25 Hz", {1.0f, 1.04f, 1.08f, 1.12f}, 0.08f, 3},
        {"a start-up of seconds", {1.0f, 6.0f}, 0.08f, 3},
        {"one perception: the server's cycle", {3.0f}, 0.04f, 5},
    };
    for (const auto& c : cases) {
        // The perceptions from the set-up or from the case before would otherwise stay in the
        // average. One is kept, with its time set to zero, and the case's own times follow it.
        wm().mPerceptions.resize(1);
        wm().mPerceptions.front()->mTime.mNow = 0;
        for (const float t : c.history)
            mClock.at(t);
        Step::resetLimits();
        const Step step(true, false, Vector2f(0, 5), 0, Step::Previous(), 0.35f, true, Vector2f(), false, false, false,
                        nullptr);
        const auto swings = poses<task::SwingFoot>(step);
        EXPECT_EQ(swings.size(), c.poses) << c.what;
        for (const auto& s : swings)
            EXPECT_FLOAT_EQ(s->getDuration(), c.poseTime) << c.what;
    }
}

TEST_F(StepTest, SlowStepsPlanWithinTheirOwnLimitsAndLandWithinTheStep) {
    // The slow step has limits of its own: it may turn 50 degrees at once where the other step
    // gets 20, and its lift is one half foot height for small steps and 1.8 of them for the larger
    // ones.
    const struct Case {
        const char* what;
        bool left;
        Vector2f request;
        float turn;
        StepSlow::Previous previous;
        Vector2f size;
        float stepTurn, lift;
    } cases[] = {
        {"forward within the length limit", true, {0, 0.1f}, 0, {}, {0, 0.05f}, 0, 1.8f * kH0},
        {"a right step turns only right", false, {0, 0}, 30, {}, {0, 0}, 0, kH0},
        {"a turn grows by up to 50", true, {0, 0}, 90, {}, {0.012078f, -0.042274f}, 50, 1.8f * kH0},
        {"a small step lifts one half foot height", true, {0.01f, 0.01f}, 0, {}, {0.01f, 0.01f}, 0, kH0},
    };
    for (const Case& c : cases) {
        const StepSlow step(c.left, c.request, c.turn, c.previous, 0.35f, nullptr);
        EXPECT_NEAR(step.getSize().x(), c.size.x(), 1e-5f) << c.what;
        EXPECT_NEAR(step.getSize().y(), c.size.y(), 1e-5f) << c.what;
        EXPECT_NEAR(step.getTurn(), c.stepTurn, 1e-4f) << c.what;
        const auto swings = poses<task::SwingFootSlow>(step);
        // Five poses even for the forward case: a slow step always queues its own landing here,
        // which is why the last pose is checked to be on the ground at the full step size.
        ASSERT_EQ(swings.size(), 5u) << c.what;
        // Picks the foot that swings; the other one is the support, and its height would say
        // nothing about the lift.
        const auto& moving = [&](const task::SwingFootSlow& s) {
            return c.left ? s.getLeftFootTrans() : s.getRightFootTrans();
        };
        EXPECT_NEAR(moving(*swings[2]).pos().z() - kH0, c.lift * (4 * 0.6f - 4 * 0.36f), 1e-5f) << c.what;
        EXPECT_NEAR(moving(*swings.back()).pos().z(), kH0, 1e-6f) << c.what;
        EXPECT_NEAR(moving(*swings.back()).pos().y(), c.size.y(), 1e-5f) << c.what;
        for (const auto& s : swings)
            EXPECT_FLOAT_EQ(s->getDuration(), 0.04f);
    }
}

TEST_F(StepTest, MayBeCutOffInItsLastPoseOnlyWhileBothFootSensorsReport) {
    const Humanoid& model = static_cast<const Humanoid&>(*robot::Robot::mTheRobot);
    const unsigned left = model.getFootForceSensorId(true);
    const unsigned right = model.getFootForceSensorId(false);
    // The last case reports ids 0 and 1, which count only if they happen to be the ids of the two
    // foot sensors. Two reports from elsewhere must not be enough.
    const struct {
        std::vector<unsigned> sensors;
        bool terminable;
    } cases[] = {{{left, right}, true}, {{left}, false}, {{}, false}, {{0, 1}, left == 0 && right == 1}};
    for (const auto& c : cases) {
        float t = 1.0f;
        perception::Perception& p = mClock.at(t);
        // Indexing alone is the point: it creates an empty entry for the sensor, and the presence
        // of the entry is what stands for a report. The force itself stays at its default.
        for (const unsigned id : c.sensors)
            p.mForceResistance.mFeedBacks[id];
        Step step(true, false, Vector2f(), 0, Step::Previous(), 0.35f, false, Vector2f(), true, false, false, nullptr);
        ASSERT_GE(step.getSubTaskCount(), 3u);
        // With several poses left the step may not be cut off, even in the case where both sensors
        // report.
        EXPECT_FALSE(step.isTerminable());
        // Run until one key pose is left.
        while (step.getSubTaskCount() > 1) {
            step.perform();
            t += 0.02f;
            perception::Perception& next = mClock.at(t);
            // Each new perception starts without these entries, so the sensors have to report
            // again every cycle to be present when the last pose is reached.
            for (const unsigned id : c.sensors)
                next.mForceResistance.mFeedBacks[id];
        }
        EXPECT_EQ(step.isTerminable(), c.terminable);
    }
}

TEST_F(StepTest, AStepWithNoKeyPoseLeftHoldsEveryBodyJointAndIsDone) {
    float t = 1.0f;
    mClock.at(t);
    Step step(true, false, Vector2f(), 0, Step::Previous(), 0.35f, false, Vector2f(), true, false, false, nullptr);
    // The 50 cycles make one second, far more than this short step needs, and keep the test from
    // running on if a pose were never finished.
    for (int i = 0; i < 50 && step.getSubTaskCount() > 0; ++i) {
        step.perform();
        mClock.at(t += 0.02f);
    }
    ASSERT_TRUE(step.isDone());
    // Performing a step that is already done must still return an action: joints left without a
    // command could go on at their last speed.
    const auto action = boost::dynamic_pointer_cast<action::JointAction>(step.perform());
    ASSERT_TRUE(action);
    // Without this check an empty action would pass the loop below unnoticed.
    EXPECT_FALSE(action->mJointSpeeds.empty());
    for (const auto& [id, speed] : action->mJointSpeeds) {
        // Ids 0 and 1 must not appear at all, not even with speed zero, so that the step leaves
        // those joints to others.
        EXPECT_GT(id, 1u);
        EXPECT_EQ(speed, 0.0f);
    }
}

}  // namespace
