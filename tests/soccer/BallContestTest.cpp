// Who goes to the ball when another robot is there first: the robot that has it, where the
// player waits, and how long.

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "soccer/BallContest.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccer::BallContest;

// Checks who has the ball, where the player waits and how long, with positions and times small
// enough to follow by hand. The tests of places call static functions: one group finds a robot by
// its distance and its height z, the other turns such a place into a point to stand at. In these
// tables a z of 0.45 or more counts as up, 0.35 or less as down. The tests of shouldYield and
// recall drive one object through rising times instead, since each answer depends on the calls
// before it, so their order matters.
constexpr unsigned kMe = 2;
/** A ball that lies still through a contest. */
const Vector2f kBall(0, 0);

// The opponent in these rows has number 2, the same as kMe, and is still found: a number is left
// out as the player's own only among the team-mates. Reach and order both count. At 0.2 m the
// opponent has the ball against a player at 1 m, but not against one at 0.15 m, and at 0.4 m it is
// out of reach for anyone.
TEST(BallContestTest, FindsTheRobotThatHasTheBallBeforeThePlayer) {
    // Every ordered comparison with NaN is false, so a distance that is no number could slip
    // through a test written as "too far, skip it". The last row makes sure such an entry is not
    // returned as a place.
    const float nan = std::nanf("");
    const struct {
        const char* what;
        Vector2f me;
        BallContest::PlayerMap opponents;
        BallContest::PlayerMap teammates;
        bool found;
        Vector2f place;
    } cases[] = {
        {"nobody near the ball", {-1, 0}, {{2, Vector3f(3, 0, 0.5f)}}, {}, false, {}},
        {"an opponent at the ball, the player farther", {-1, 0}, {{2, Vector3f(0.2f, 0, 0.5f)}}, {}, true, {0.2f, 0}},
        {"an opponent at the ball, the player nearer", {-0.15f, 0}, {{2, Vector3f(0.2f, 0, 0.5f)}}, {}, false, {}},
        {"an opponent beyond reach of the ball", {-1, 0}, {{2, Vector3f(0.4f, 0, 0.5f)}}, {}, false, {}},
        {"a team-mate at the ball first", {-1, 0}, {}, {{1, Vector3f(-0.2f, 0.1f, 0.5f)}, {kMe, Vector3f(-1, 0, 0.5f)}},
         true, {-0.2f, 0.1f}},
        {"the player's own entry is never another robot", {-1, 0}, {}, {{kMe, Vector3f(0.1f, 0, 0.5f)}}, false, {}},
        {"the nearest of two at the ball", {-1, 0},
         {{2, Vector3f(0.3f, 0, 0.5f)}}, {{1, Vector3f(0, -0.2f, 0.5f)}}, true, {0, -0.2f}},
        {"an opponent lying at the ball has it not", {-1, 0}, {{2, Vector3f(0.1f, 0, 0.1f)}}, {}, false, {}},
        {"an opponent sitting up at the ball has it not", {-1, 0}, {{2, Vector3f(0.1f, 0, 0.35f)}}, {}, false, {}},
        {"a robot lying nearer, another standing at the ball", {-1, 0},
         {{2, Vector3f(0.3f, 0, 0.5f)}}, {{1, Vector3f(0, -0.1f, 0.15f)}}, true, {0.3f, 0}},
        {"a place that is no number is left out", {-1, 0}, {{2, Vector3f(nan, 0, 0.5f)}}, {}, false, {}},
    };
    const Vector2f ball(0, 0);
    for (const auto& c : cases) {
        const auto found = BallContest::robotAtBallFirst(c.me, ball, c.opponents, c.teammates, kMe);
        // An assert, not an expect: it ends the test on a mismatch, so the places below are
        // compared only when a robot was both found and expected. The empty place in the other
        // rows is never read.
        ASSERT_EQ(found.has_value(), c.found) << c.what;
        if (found) {
            EXPECT_NEAR(found->x(), c.place.x(), 1e-6f) << c.what;
            EXPECT_NEAR(found->y(), c.place.y(), 1e-6f) << c.what;
        }
    }
}

// Unlike robotAtBallFirst, this search takes no position of the player, so a robot down counts
// even when the player is nearer the ball. Its reach is wider too: (0.6, 0.3) is about 0.67 m from
// the ball and counts, 1.2 m does not.
TEST(BallContestTest, FindsTheRobotDownNearTheBallAndWaitsClearOfIt) {
    const float nan = std::nanf("");
    const struct {
        const char* what;
        BallContest::PlayerMap opponents;
        BallContest::PlayerMap teammates;
        bool found;
        Vector2f place;
    } cases[] = {
        {"nobody down", {{2, Vector3f(0.2f, 0, 0.5f)}}, {{1, Vector3f(0.5f, 0.2f, 0.45f)}}, false, {}},
        {"an opponent lying beside the ball", {{2, Vector3f(0.6f, 0.3f, 0.08f)}}, {}, true, {0.6f, 0.3f}},
        {"a team-mate sitting up in its get-up", {}, {{1, Vector3f(-0.5f, 0, 0.35f)}}, true, {-0.5f, 0}},
        {"lying beyond the reach of the ball", {{2, Vector3f(1.2f, 0, 0.08f)}}, {}, false, {}},
        {"the nearest of two down", {{2, Vector3f(0.8f, 0, 0.08f)}}, {{1, Vector3f(0, 0.4f, 0.1f)}}, true, {0, 0.4f}},
        {"the player's own entry is never another robot", {}, {{kMe, Vector3f(0.1f, 0, 0.1f)}}, false, {}},
        {"a place that is no number is left out", {{2, Vector3f(nan, 0, 0.08f)}}, {}, false, {}},
    };
    const Vector2f ball(0, 0);
    for (const auto& c : cases) {
        const auto found = BallContest::robotDownNearBall(ball, c.opponents, c.teammates, kMe);
        ASSERT_EQ(found.has_value(), c.found) << c.what;
        if (found) {
            EXPECT_NEAR(found->x(), c.place.x(), 1e-6f) << c.what;
            EXPECT_NEAR(found->y(), c.place.y(), 1e-6f) << c.what;
        }
    }

    // The wait: kDownKeepOff from the head on the player's side, or beyond it from the ball when
    // the player stands on it.
    const Vector2f down(0.5f, 0);
    // The second row starts 3 m off and still expects a point at exactly the keep-off, so the
    // result is a place on a circle round the robot down, not merely a push outward. In the third
    // row the player gives no direction; the line from the ball at 0 to the robot at 0.5 does,
    // hence 0.5 plus the keep-off.
    const struct {
        Vector2f me;
        Vector2f expected;
    } waits[] = {
        {{-1, 0}, {0.5f - BallContest::kDownKeepOff, 0}},
        {{0.5f, 3}, {0.5f, BallContest::kDownKeepOff}},
        {{0.5f, 0}, {0.5f + BallContest::kDownKeepOff, 0}},
    };
    for (const auto& w : waits) {
        const Vector2f at = BallContest::clearOfDown(w.me, ball, down);
        // These rows have no name, so the message prints the player's position to tell which one
        // failed.
        EXPECT_NEAR(at.x(), w.expected.x(), 1e-5f) << w.me.x() << "," << w.me.y();
        EXPECT_NEAR(at.y(), w.expected.y(), 1e-5f) << w.me.x() << "," << w.me.y();
    }
}

// A goal too near a robot down moves straight away from that robot until it is the keep-off
// distance from it; a goal already clear comes back unchanged. When the robot lies exactly on the
// goal there is no such direction, and the goal moves toward the player instead.
TEST(BallContestTest, KeepsWalkGoalsClearOfRobotsDown) {
    const float nan = std::nanf("");
    // The rows are written with the constant so that they follow a change to it, but only while it
    // stays above 0.5 m. At or below that, the opponent at 0.5 would already be clear of the goal
    // and the expected point would be the goal itself.
    const float d = BallContest::kDownKeepOff;
    // Straight along -x from the goal, so the row with the goalkeeper on the goal expects exactly
    // (-d, 0).
    const Vector2f me(-3, 0);
    const struct {
        const char* what;
        Vector2f target;
        BallContest::PlayerMap opponents;
        BallContest::PlayerMap teammates;
        Vector2f expected;
    } cases[] = {
        {"nobody down", {0, 0}, {{2, Vector3f(0.3f, 0, 0.5f)}}, {{1, Vector3f(0, 0.4f, 0.45f)}}, {0, 0}},
        {"a robot lying beyond the keep-off", {0, 0}, {{2, Vector3f(d + 0.05f, 0, 0.08f)}}, {}, {0, 0}},
        {"an opponent lying beside the goal", {0, 0}, {{2, Vector3f(0.5f, 0, 0.08f)}}, {}, {0.5f - d, 0}},
        {"our goalkeeper sitting up on the goal: toward me", {0, 0}, {}, {{1, Vector3f(0, 0, 0.3f)}}, {-d, 0}},
        {"the player's own entry is never another robot", {0, 0}, {}, {{kMe, Vector3f(0, 0, 0.1f)}}, {0, 0}},
        {"a place that is no number is left out", {0, 0}, {{2, Vector3f(nan, 0, 0.08f)}}, {}, {0, 0}},
        {"a goal that is no number stays as it is", {nan, 0}, {{2, Vector3f(0, 0, 0.08f)}}, {}, {nan, 0}},
    };
    for (const auto& c : cases) {
        const Vector2f at = BallContest::clearOfRobotsDown(c.target, me, c.opponents, c.teammates, kMe);
        // EXPECT_NEAR fails on NaN even when both values are NaN, so this row is checked by isnan
        // and skips the comparisons below.
        if (std::isnan(c.expected.x())) {
            EXPECT_TRUE(std::isnan(at.x())) << c.what;
            continue;
        }
        EXPECT_NEAR(at.x(), c.expected.x(), 1e-5f) << c.what;
        EXPECT_NEAR(at.y(), c.expected.y(), 1e-5f) << c.what;
    }

    // Two robots lying side by side: the goal ends clear of both.
    const BallContest::PlayerMap pile = {{2, Vector3f(0, 0.3f, 0.08f)}, {3, Vector3f(0, -0.3f, 0.08f)}};
    // The goal is about 0.28 m from the robot at (0, 0.3) and 0.45 m from the one at (0, -0.3).
    // One push away from the nearer is not enough: with a keep-off of 0.6 m, say, it would end
    // near (0.42, -0.12), only about 0.46 m from the other.
    const Vector2f at = BallContest::clearOfRobotsDown(Vector2f(0.2f, 0.1f), me, pile, {}, kMe);
    // Only the distances are checked, not the point, because more than one place is clear of both.
    // The small slack allows for float rounding.
    for (const auto& [unum, head] : pile)
        EXPECT_GE((at - Vector2f(head.x(), head.y())).length(), d - 1e-4f) << "robot " << unum;
}

// The reach for the keeper is wider than for other robots: at (0.5, 0.2), about 0.54 m from the
// ball, it already counts, while robotAtBallFirst ignores an opponent at 0.4 m. In the row beyond
// reach the player stands at 2 m, so the keeper at 1.1 m is the nearer one and only the reach
// rules it out.
TEST(BallContestTest, LeavesTheBallToOurGoalKeeperAndWaitsClearOfIt) {
    constexpr unsigned kKeeper = 1;
    const float nan = std::nanf("");
    const struct {
        const char* what;
        Vector2f me;
        BallContest::PlayerMap teammates;
        unsigned keeper;
        bool found;
    } cases[] = {
        {"the keeper at the ball", {-1, 0}, {{kKeeper, Vector3f(0.2f, 0, 0.5f)}}, kKeeper, true},
        {"the keeper coming for it, nearer", {-1, 0}, {{kKeeper, Vector3f(0.5f, 0.2f, 0.5f)}}, kKeeper, true},
        {"the keeper beyond its reach", {-2, 0}, {{kKeeper, Vector3f(1.1f, 0, 0.5f)}}, kKeeper, false},
        {"the player nearer than the keeper", {-0.3f, 0}, {{kKeeper, Vector3f(0.5f, 0, 0.5f)}}, kKeeper, false},
        {"the keeper down", {-1, 0}, {{kKeeper, Vector3f(0.2f, 0, 0.1f)}}, kKeeper, false},
        {"another team-mate is no keeper", {-1, 0}, {{3, Vector3f(0.2f, 0, 0.5f)}}, kKeeper, false},
        {"a formation without keeper", {-1, 0}, {{kKeeper, Vector3f(0.2f, 0, 0.5f)}}, 0, false},
        {"the keeper itself", {-1, 0}, {{kMe, Vector3f(0.2f, 0, 0.5f)}}, kMe, false},
        {"the keeper unseen", {-1, 0}, {}, kKeeper, false},
        {"a keeper place that is no number", {-1, 0}, {{kKeeper, Vector3f(nan, 0, 0.5f)}}, kKeeper, false},
        {"a player place that is no number", {nan, 0}, {{kKeeper, Vector3f(0.2f, 0, 0.5f)}}, kKeeper, false},
    };
    const Vector2f ball(0, 0);
    for (const auto& c : cases) {
        // The keeper is looked up by its number. Zero stands for a formation without one, and a
        // number equal to kMe means the player is the keeper and has nobody to leave the ball to.
        const auto found = BallContest::keeperAtBallFirst(c.me, ball, c.teammates, c.keeper, kMe);
        ASSERT_EQ(found.has_value(), c.found) << c.what;
        if (found) {
            // at() throws for a missing number, but every row that expects a keeper has an entry
            // for it, and the assert above has stopped the others.
            const Vector3f& k = c.teammates.at(c.keeper);
            EXPECT_NEAR(found->x(), k.x(), 1e-6f) << c.what;
            EXPECT_NEAR(found->y(), k.y(), 1e-6f) << c.what;
        }
    }

    // The keeper's side: the team-mate nearest the ball, when within reach of it and nearer than
    // the keeper.
    const struct {
        const char* what;
        Vector2f keeper;
        BallContest::PlayerMap teammates;
        bool found;
        Vector2f place;
    } mates[] = {
        {"a team-mate lining up a kick", {-0.9f, 0}, {{3, Vector3f(0.6f, 0.1f, 0.5f)}}, true, {0.6f, 0.1f}},
        {"the nearest of two", {-0.9f, 0}, {{3, Vector3f(0.8f, 0, 0.5f)}, {4, Vector3f(0, 0.5f, 0.5f)}}, true, {0, 0.5f}},
        {"a team-mate farther than the keeper", {-0.5f, 0}, {{3, Vector3f(0.8f, 0, 0.5f)}}, false, {}},
        {"a team-mate beyond reach", {-3, 0}, {{3, Vector3f(1.2f, 0, 0.5f)}}, false, {}},
        {"a team-mate down", {-0.9f, 0}, {{3, Vector3f(0.3f, 0, 0.1f)}}, false, {}},
        {"the keeper's own entry", {-0.9f, 0}, {{kMe, Vector3f(0.1f, 0, 0.5f)}}, false, {}},
        {"a place that is no number", {-0.9f, 0}, {{3, Vector3f(nan, 0, 0.5f)}}, false, {}},
    };
    for (const auto& m : mates) {
        // Here kMe is the keeper's own number, so its entry among the team-mates must be skipped
        // or it would leave the ball to itself.
        const auto found = BallContest::mateAtBallFirst(m.keeper, ball, m.teammates, kMe);
        ASSERT_EQ(found.has_value(), m.found) << m.what;
        if (found) {
            EXPECT_NEAR(found->x(), m.place.x(), 1e-6f) << m.what;
            EXPECT_NEAR(found->y(), m.place.y(), 1e-6f) << m.what;
        }
    }

    // The wait: kKeeperKeepOff from the keeper on the player's side, beyond it from the ball when
    // the player stands on it.
    const Vector2f keeper(0.2f, 0);
    const struct {
        Vector2f me;
        Vector2f expected;
    } waits[] = {
        {{-1, 0}, {0.2f - BallContest::kKeeperKeepOff, 0}},
        {{0.2f, 3}, {0.2f, BallContest::kKeeperKeepOff}},
        {{0.2f, 0}, {0.2f + BallContest::kKeeperKeepOff, 0}},
    };
    for (const auto& w : waits) {
        // The same geometry as clearOfDown, with a keep-off of its own: from (0.2, 3) the
        // direction is straight along +y, which gives (0.2, kKeeperKeepOff).
        const Vector2f at = BallContest::clearOfKeeper(w.me, ball, keeper);
        EXPECT_NEAR(at.x(), w.expected.x(), 1e-5f) << w.me.x() << "," << w.me.y();
        EXPECT_NEAR(at.y(), w.expected.y(), 1e-5f) << w.me.x() << "," << w.me.y();
    }
}

// The push line runs from the other robot through the ball. The hold point lies ahead of the ball
// along it and then off to the player's side, so it depends on which side the player is on and not
// on how far away it is: (1, 0.3) and (-0.8, 0.1) share one hold point.
TEST(BallContestTest, WaitsBesideTheBallOnItsOwnSideAndClearOfTheOther) {
    // The expected points are plain numbers, not constants, so a change to kHoldAhead or
    // kHoldAside has to be made in these rows too.
    const struct {
        const char* what;
        Vector2f me;
        Vector2f other;
        Vector2f hold;
    } cases[] = {
        // The other pushes along +x: the player waits 0.5 m to the side it stands on, 0.15 m ahead.
        {"player left of the push line", {1, 0.3f}, {-0.2f, 0}, {0.15f, 0.5f}},
        {"player right of the push line", {1, -0.3f}, {-0.2f, 0}, {0.15f, -0.5f}},
        {"player behind the other", {-0.8f, 0.1f}, {-0.2f, 0}, {0.15f, 0.5f}},
    };
    const Vector2f ball(0, 0);
    for (const auto& c : cases) {
        const Vector2f hold = BallContest::holdPoint(c.me, ball, c.other);
        EXPECT_NEAR(hold.x(), c.hold.x(), 1e-5f) << c.what;
        EXPECT_NEAR(hold.y(), c.hold.y(), 1e-5f) << c.what;
        // From the other at (-0.2, 0) to the hold point is 0.35 m along and 0.5 m across, about
        // 0.61 m.
        EXPECT_GT((hold - c.other).length(), BallContest::kAtBall) << c.what;
    }
    // The other on the ball gives no line of its own: the player's line to the ball serves.
    const Vector2f onBall = BallContest::holdPoint(Vector2f(-1, 0), ball, ball);
    // With the player at (-1, 0) the line to the ball again runs along +x, so ahead is a positive
    // x.
    EXPECT_NEAR(onBall.x(), BallContest::kHoldAhead, 1e-5f);
    // The player stands on the line itself, so it is on neither side; either one is accepted here.
    EXPECT_NEAR(std::fabs(onBall.y()), BallContest::kHoldAside, 1e-5f);
}

// The last two rows put the player 0.3 m from the other, so they hold only while kKeepOff is
// larger than that. The point then lies on the line from the other through the player, at the
// keep-off distance, and the hold point is not used.
TEST(BallContestTest, StepsAwayFromTheOtherRobotWhenCloserThanTheKeepOff) {
    const Vector2f ball(0, 0);
    const Vector2f other(-0.2f, 0);
    const struct {
        const char* what;
        Vector2f me;
        Vector2f expected;
    } cases[] = {
        {"clear of the other: the hold point", {1, 0.3f}, BallContest::holdPoint({1, 0.3f}, ball, other)},
        {"right behind the other: straight back", {-0.5f, 0}, {-0.2f - BallContest::kKeepOff, 0}},
        {"beside the other: straight out", {-0.2f, 0.3f}, {-0.2f, BallContest::kKeepOff}},
    };
    for (const auto& c : cases) {
        const Vector2f p = BallContest::waitPoint(c.me, ball, other);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-5f) << c.what;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-5f) << c.what;
    }
}

TEST(BallContestTest, WaitsAtMostTheLimitInOneContestAndAgainAfterTheBallWasFree) {
    // One object serves every call, and the ball stays at kBall throughout, so no movement of the
    // ball can lengthen the wait.
    BallContest contest;
    EXPECT_FALSE(contest.shouldYield(false, 10.0f, kBall)) << "a free ball";
    EXPECT_TRUE(contest.shouldYield(true, 10.0f, kBall)) << "a contest begins";
    EXPECT_FALSE(contest.shouldYield(false, 10.02f, kBall));
    EXPECT_TRUE(contest.shouldYield(true, 10.04f, kBall)) << "a cycle of a free ball does not restart the wait";
    // The limit counts from the first contested call at 10.0, not from 10.04, because the free
    // cycle between them did not end the contest.
    const float limit = 10.0f + BallContest::kYieldLimit;
    EXPECT_TRUE(contest.shouldYield(true, limit - 0.1f, kBall));
    EXPECT_FALSE(contest.shouldYield(true, limit + 0.04f, kBall)) << "waited the limit: goes in";
    EXPECT_FALSE(contest.shouldYield(true, limit + 1, kBall)) << "and stays in while the contest lasts";
    // The last contested call was at limit + 1, so by this time the ball has gone uncontested for
    // slightly more than kForget.
    const float freed = limit + 1 + BallContest::kForget + 0.02f;
    EXPECT_FALSE(contest.shouldYield(false, freed, kBall)) << "the ball free long enough ends the contest";
    EXPECT_TRUE(contest.shouldYield(true, freed + 0.02f, kBall)) << "the next contest waits again";
}

TEST(BallContestTest, ARivalThatGoesDownStartsTheWaitAnewWithTheLongerLimit) {
    // Our keeper at the ball from 10 s; it falls there at 15 s (5 s into the wait).
    BallContest contest;
    EXPECT_TRUE(contest.shouldYield(true, 10.0f, kBall));
    EXPECT_TRUE(contest.shouldYield(true, 15.0f, kBall));
    // It is the change from up to down that starts the count again, so the limits below run from
    // 15.02 and not from 10.
    EXPECT_TRUE(contest.shouldYield(true, 15.02f, kBall, true)) << "went down: the wait starts anew";
    const float limit = 15.02f + BallContest::kDownYieldLimit;
    // This time must fall before the new limit, and it shows that neither the old start nor the
    // shorter limit is still in use.
    EXPECT_TRUE(contest.shouldYield(true, 10.0f + BallContest::kYieldLimit + 1, kBall, true))
        << "past the limit of a robot up: still waiting for the one down";
    EXPECT_TRUE(contest.shouldYield(true, limit - 0.1f, kBall, true));
    EXPECT_FALSE(contest.shouldYield(true, limit + 0.04f, kBall, true)) << "down for the whole limit: goes in";
    // A contest that ends while its rival is down, and a new one whose rival goes down later.
    const float freed = limit + BallContest::kForget + 0.1f;
    // The last contested call was at limit + 0.04, so the free time is kForget + 0.06 s and the
    // first contest is over.
    EXPECT_FALSE(contest.shouldYield(false, freed, kBall));
    EXPECT_TRUE(contest.shouldYield(true, freed + 0.02f, kBall));
    EXPECT_TRUE(contest.shouldYield(true, freed + BallContest::kYieldLimit - 0.5f, kBall));
    // The wait began at freed + 0.02, so this is 0.48 s past the limit for a robot that is up. It
    // still yields because going down starts a new count; the fall in the first contest must not
    // be remembered as having used that up.
    EXPECT_TRUE(contest.shouldYield(true, freed + BallContest::kYieldLimit + 0.5f, kBall, true))
        << "the new contest's rival going down starts its wait anew too";
}

// Inside the way the player keeps its distance along the line and moves only across it: from
// (0.25, 0.1) to (0.25, kHoldAside). This goes before the keep-off. At (0.1, 0.2) the player is
// about 0.36 m from the other, yet it steps sideways rather than straight away from it, which
// would leave it in front.
TEST(BallContestTest, StepsOutSidewaysFromTheOtherRobotsWayToTheBall) {
    // The other at (-0.2, 0) pushes the ball at (0, 0) along +x; its way runs ahead of it, up to
    // kWayAhead, less than kHoldAside to either side.
    const Vector2f ball(0, 0);
    const Vector2f other(-0.2f, 0);
    // The hold point is just as far aside, so a player that has stepped out can go on to it
    // without crossing the way again.
    const float edge = BallContest::kHoldAside;
    const struct {
        const char* what;
        Vector2f me;
        Vector2f expected;
    } cases[] = {
        {"facing it across the ball, left of its line", {0.25f, 0.1f}, {0.25f, edge}},
        {"facing it across the ball, right of its line", {0.25f, -0.1f}, {0.25f, -edge}},
        {"right on its line: out to the hold point's side", {0.3f, 0}, {0.3f, edge}},
        {"close in front, nearer than the keep-off", {0.1f, 0.2f}, {0.1f, edge}},
        {"beyond its way ahead: the hold point", {1.2f, 0.1f}, BallContest::holdPoint({1.2f, 0.1f}, ball, other)},
        {"on the edge of its way: the hold point", {0.15f, edge + 0.01f},
         BallContest::holdPoint({0.15f, edge + 0.01f}, ball, other)},
    };
    for (const auto& c : cases) {
        const Vector2f p = BallContest::waitPoint(c.me, ball, other);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-5f) << c.what;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-5f) << c.what;
    }
}

TEST(BallContestTest, WaitsOnWhileTheOtherRobotPlaysTheBall) {
    BallContest contest;
    const float limit = BallContest::kYieldLimit;
    // One push is below kBallPlayed and two together are 1.2 times it. The movement must therefore
    // be measured from where the ball was when the count last began; compared with the previous
    // call alone, no push would ever count.
    const float step = BallContest::kBallPlayed * 0.6f;
    // The other pushes the ball on a little now and then: the wait outlasts the limit.
    float t = 10.0f;
    Vector2f ball(0, 0);
    EXPECT_TRUE(contest.shouldYield(true, t, ball));
    // Each second push passes the threshold and restarts the count, two thirds of the limit after
    // the last restart. The number of pushes must stay even: the twelfth then restarts it at t,
    // which the checks after the loop rely on.
    for (int i = 1; i <= 12; ++i) {
        t += limit / 3;
        ball = ball + Vector2f(step, 0);
        EXPECT_TRUE(contest.shouldYield(true, t, ball)) << "the ball played on, " << t - 10.0f << " s in";
    }
    // Then it keeps the ball still: the limit counts from the last push.
    EXPECT_TRUE(contest.shouldYield(true, t + limit - 0.1f, ball));
    EXPECT_FALSE(contest.shouldYield(true, t + limit + 0.1f, ball)) << "kept still for the limit: goes in";
    // A ball seen nowhere is no push.
    BallContest unseen;
    // A distance to NaN is not greater than any threshold, so the unseen ball neither counts as
    // played nor restarts the wait.
    const Vector2f nowhere(std::nanf(""), std::nanf(""));
    EXPECT_TRUE(unseen.shouldYield(true, 10.0f, kBall));
    EXPECT_FALSE(unseen.shouldYield(true, 10.0f + limit + 0.1f, nowhere));
}

// A sighting replaces the remembered rival at once, both place and kind. Without one, the last is
// returned until it is older than kRecall. The age counts from the sighting, at 10.6 for the last
// row; the recalled answer at 10.62 does not renew it.
TEST(BallContestTest, RecallsTheRivalForCyclesItIsNotSeen) {
    using Rival = BallContest::Rival;
    const Rival atBall{Vector2f(0.2f, 0), Rival::Kind::AtBall};
    const Rival lying{Vector2f(0.5f, 0.3f), Rival::Kind::Down};
    const float recall = BallContest::kRecall;
    const struct {
        const char* what;
        std::optional<Rival> seen;
        float at;
        std::optional<Rival> expected;
    } steps[] = {
        {"nobody seen yet", std::nullopt, 10.0f, std::nullopt},
        {"seen at the ball", atBall, 10.02f, atBall},
        {"a cycle out of sight", std::nullopt, 10.04f, atBall},
        {"out of sight up to the recall", std::nullopt, 10.02f + recall - 0.01f, atBall},
        {"seen again, now down", lying, 10.6f, lying},
        {"out of sight: the last seen", std::nullopt, 10.62f, lying},
        {"out of sight beyond the recall", std::nullopt, 10.6f + recall + 0.02f, std::nullopt},
    };
    // The object is shared by all steps, so each row builds on the ones before it and they cannot
    // be reordered.
    BallContest contest;
    for (const auto& step : steps) {
        const std::optional<Rival> got = contest.recall(step.seen, step.at);
        // Besides ending the test on a mismatch, this keeps the code below from reading an empty
        // expected value.
        ASSERT_EQ(got.has_value(), step.expected.has_value()) << step.what;
        if (got) {
            EXPECT_EQ(got->kind, step.expected->kind) << step.what;
            EXPECT_NEAR(got->place.x(), step.expected->place.x(), 1e-6f) << step.what;
            EXPECT_NEAR(got->place.y(), step.expected->place.y(), 1e-6f) << step.what;
        }
    }
}

}  // namespace
