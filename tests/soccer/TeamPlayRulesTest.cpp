// The plain rules of team play: the open position in a Voronoi cell and the mean of two
// directions, the dead-ball pass (receiver, approach, readiness), and when the whole team attacks.

#include <cmath>

#include <gtest/gtest.h>

#include "soccer/AllAttackRule.h"
#include "soccer/DeadBallPass.h"
#include "soccer/OpenPosition.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccer::DeadBallPass;
using soccer::OpenPosition;

TEST(OpenPositionTest, CentroidOfTheCellLeftByTheOtherPlayers) {
    const struct {
        const char* what;
        Vector2f me, ball;
        OpenPosition::PlayerMap teammates, opponents;
        Vector2f expected;
    } cases[] = {
        // Box x [-5.5, 5], y [-5, 5] around the ball at the centre spot; the player itself (2)
        // is in its team's map and cuts nothing.
        {"alone", Vector2f(-5, 0), Vector2f(0, 0), {{2, Vector3f(-5, 0, 0)}}, {}, Vector2f(-0.25f, 0)},
        // A teammate at x = 1 leaves x [-5.5, -2].
        {"teammate ahead", Vector2f(-5, 0), Vector2f(0, 0), {{2, Vector3f(-5, 0, 0)}, {3, Vector3f(1, 0, 0)}}, {},
         Vector2f(-3.75f, 0)},
        // An opponent at y = 2 leaves y [-5, 1].
        {"opponent beside", Vector2f(-5, 0), Vector2f(0, 0), {}, {{1, Vector3f(-5, 2, 0)}}, Vector2f(-0.25f, -2)},
        // Far behind the ball the box still reaches back to the player.
        {"far behind", Vector2f(-8, 0), Vector2f(4, 0), {}, {}, Vector2f(0.25f, 0)},
    };
    for (const auto& c : cases) {
        Vector2f point(99, 99);
        ASSERT_TRUE(OpenPosition::calOpenPos(c.me, 2, c.ball, c.teammates, c.opponents, point)) << c.what;
        EXPECT_NEAR(point.x(), c.expected.x(), 1e-3f) << c.what;
        EXPECT_NEAR(point.y(), c.expected.y(), 1e-3f) << c.what;
    }
}

TEST(OpenPositionTest, NoCellWhenThePlayerIsOutsideTheBox) {
    Vector2f point(99, 99);
    // Far ahead of the ball, or far to its side.
    EXPECT_FALSE(OpenPosition::calOpenPos(Vector2f(7, 0), 2, Vector2f(0, 0), {}, {}, point));
    EXPECT_FALSE(OpenPosition::calOpenPos(Vector2f(0, 5.5f), 2, Vector2f(0, -1), {}, {}, point));
    EXPECT_EQ(point.x(), 99);
}

TEST(OpenPositionTest, CircularMeanTakesTheShorterArc) {
    const struct {
        float a, b, mean;
    } cases[] = {
        {10, 50, 30},
        {170, -170, 180},  // the plain mean would say 0: straight back
        {-90, 90, -90},    // opposite: the first
        {0, 0, 0},
        {-30, -60, -45},
    };
    for (const auto& c : cases) {
        const float mean = OpenPosition::circularMean(c.a, c.b);
        EXPECT_NEAR(std::fabs(std::remainder(mean - c.mean, 360.0f)), 0, 1e-3f) << c.a << " " << c.b;
    }
}

TEST(DeadBallPassTest, ReceiverIsTheTeammateFarthestUpTheField) {
    const struct {
        const char* what;
        unsigned me;
        float myX;
        DeadBallPass::PlayerMap teammates;
        unsigned receiver;
    } cases[] = {
        {"the farthest ahead", 2, 0, {{2, Vector3f(0, 0, 0)}, {3, Vector3f(2, 1, 0)}, {4, Vector3f(4, 0, 0)}}, 4},
        {"equal x: lower number", 2, 0, {{7, Vector3f(3, 0, 0)}, {4, Vector3f(3, 1, 0)}}, 4},
        {"nobody ahead", 2, 5, {{1, Vector3f(-8, 0, 0)}, {3, Vector3f(2, 0, 0)}}, 5},
        {"nobody ahead of 5", 5, 5, {{1, Vector3f(-8, 0, 0)}}, 6},
        {"itself ahead does not count", 2, 0, {{2, Vector3f(6, 0, 0)}}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeadBallPass::chooseReceiver(c.me, c.myX, c.teammates), c.receiver) << c.what;
}

TEST(DeadBallPassTest, ApproachBehindTheBallAndReadiness) {
    const Vector2f a = DeadBallPass::approachPoint(Vector2f(5, 6), Vector2f(5, 3));
    EXPECT_NEAR(a.x(), 5, 1e-5f);
    EXPECT_NEAR(a.y(), 6.7f, 1e-5f);

    const struct {
        const char* what;
        Vector2f ball, me;
        float body;
        bool ready;
    } cases[] = {
        // Kick-in on the left touch line: facing the middle (-y) from farther out.
        {"out beyond the ball, facing in", Vector2f(3, 5.9f), Vector2f(3, 6.2f), -80, true},
        {"inside the ball's line", Vector2f(3, 5.9f), Vector2f(3, 5.5f), -90, false},
        {"facing along the line", Vector2f(3, 5.9f), Vector2f(3, 6.2f), 0, false},
        {"right side, facing in", Vector2f(3, -5.9f), Vector2f(3, -6.2f), 120, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeadBallPass::isInPlace(c.ball, c.me, c.body), c.ready) << c.what;
}

TEST(DeadBallPassTest, GoalKickIsNeverPlayedInFrontOfOurGoal) {
    const struct {
        int i, j;
        Vector2f target;
    } cases[] = {
        {0, 2, Vector2f(-2, -1)},  // the zone beside our goal line
        {2, 3, Vector2f(-2, 1)},
        {3, 0, Vector2f(-2, -5)},
        {6, 5, Vector2f(4, 5)},    // already up the field: as the zone says
    };
    for (const auto& c : cases) {
        const Vector2f t = DeadBallPass::goalKickTarget(c.i, c.j);
        EXPECT_FLOAT_EQ(t.x(), c.target.x()) << c.i << " " << c.j;
        EXPECT_FLOAT_EQ(t.y(), c.target.y()) << c.i << " " << c.j;
    }
}

TEST(AllAttackRuleTest, LateInTheGameWhenBehindOrPressingAtNil) {
    const struct {
        const char* what;
        float t;
        int ours, theirs;
        float ballX;
        bool attack;
    } cases[] = {
        {"0:0, ball mostly ahead, late", 460, 0, 0, 2.5f, true},
        {"0:0, ball mostly ahead, too early", 440, 0, 0, 2.5f, false},
        {"0:0, ball mostly behind", 460, 0, 0, 1.5f, false},
        {"behind", 500, 1, 2, -5, true},
        {"leading", 500, 2, 1, 5, false},
        {"level but scored", 500, 1, 1, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soccer::AllAttackRule::shouldAllAttack(c.t, c.ours, c.theirs, c.ballX), c.attack) << c.what;
}

}  // namespace
