/*
 * Checks the path planner step by step with numbers worked out by hand. A scene of places and body
 * sizes is turned into blocking segments, the search looks for a way over their end points, and
 * the plan is reduced to a next position and a direction. Some tests stop after the segments, some
 * set the segments directly and look at the search alone, and others run the whole path, also with
 * NaN and infinite input. The last ones fill the world model singleton and set the robot's number
 * first, because the planner reads its scene from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <utility>
#include <vector>

#include "core/CurrentHumanoid.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/ServerModel.h"
#include "task/AStar.h"
#include "task/PathPlanner.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using task::PathPlanner;
using Segment = PathPlanner::Segment;
using State = PathPlanner::State;

// A body of round sizes: half width w = 0.1, so the clearance m = w + 0.2 = 0.3; a player lies
// below 0.14 and then takes its body height 0.56 + m either side of its head, where it is seen.
constexpr float kBodyWidth = 0.2f;
// The tests below count a head at 0.71 of this height (0.3976) as on its feet and one at 0.3 as
// lying. A lying player's half length is 0.56 + 0.3 = 0.86.
constexpr float kBodyHeight = 0.56f;
// Worked out by hand from kBodyWidth, so the two must change together: 0.2 / 2 + 0.2 = 0.3.
constexpr float kM = 0.3f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sets the robot's place, its number 4 and the round body sizes. Ball and players stay as Scene
// initialises them, so a test adds just the obstacles it is about.
PathPlanner::Scene sceneOf(const Vector2f& me, const Vector2f& target, float direction = 0.0f) {
    PathPlanner::Scene scene;
    scene.mMyPos = me;
    scene.mTarget = target;
    scene.mDirection = direction;
    scene.mMyUnum = 4;
    scene.mBodyWidth = kBodyWidth;
    scene.mBodyHeight = kBodyHeight;
    return scene;
}

// A NaN coordinate fails here too, since no comparison with it holds.
void expectNear(const Vector2f& actual, const Vector2f& expected, const char* what, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// A block reaches equally far to both sides, so its middle is the place of the obstacle it was
// built for.
Vector2f middleOf(const Segment& s) {
    return (s.p1() + s.p2()) * 0.5f;
}

/** Every leg of the way, from me on, is free of every segment. */
void expectLegsFree(const PathPlanner& planner, const Vector2f& me, const std::list<State>& way) {
    // Starts at the robot, since the way itself holds the waypoints after it. An empty way would
    // pass unchecked, so the callers assert its size first.
    Vector2f from = me;
    for (const State& node : way) {
        for (const Segment& b : planner.getBlocks())
            EXPECT_FALSE(PathPlanner::isBlocking(b, from, node.mPos))
                << "leg (" << from.x() << ", " << from.y() << ") to (" << node.mPos.x() << ", "
                << node.mPos.y() << ") runs through (" << b.p1().x() << ", " << b.p1().y() << ")-("
                << b.p2().x() << ", " << b.p2().y() << ")";
        from = node.mPos;
    }
}

TEST(PathPlannerTest, BlockLiesAcrossTheWantedDirection) {
    const Vector2f q(1.0f, 2.0f);
    const struct {
        float direction;
        Vector2f p1, p2;
    } cases[] = {
        {0.0f, {1.0f, 1.5f}, {1.0f, 2.5f}},
        {90.0f, {1.5f, 2.0f}, {0.5f, 2.0f}},
        {180.0f, {1.0f, 2.5f}, {1.0f, 1.5f}},
        {-90.0f, {0.5f, 2.0f}, {1.5f, 2.0f}},
    };
    for (const auto& c : cases) {
        // The first end lies to the right of the direction and the second to the left: for 0
        // degrees, along x, that is y = 2 - 0.5 = 1.5 and then 2.5. Turning by 180 degrees swaps
        // the ends.
        const Segment s = PathPlanner::buildBlock(q, 0.5f, c.direction);
        expectNear(s.p1(), c.p1, "first end");
        expectNear(s.p2(), c.p2, "second end");
    }
}

TEST(PathPlannerTest, FreeWayHeadsForTheTargetWithItsDirection) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    PathPlanner::Scene scene = sceneOf({0.0f, 0.0f}, {3.0f, 1.0f}, 45.0f);
    scene.mOpponents[7] = Vector3f(1.5f, 0.5f, 0.45f);  // on its feet, right on the way
    planner.planPath(scene);
    // The opponent's head at 0.45 is above 0.7 * 0.56 = 0.392, so it gives no segment although it
    // stands exactly on the line to the target.
    EXPECT_TRUE(planner.getBlocks().empty());
    expectNear(planner.getNextPos(), scene.mTarget, "next position");
    EXPECT_FLOAT_EQ(planner.getNextDirection(), 45.0f);
    const std::list<State> way = planner.findPath(scene.mMyPos, scene.mTarget);
    ASSERT_EQ(way.size(), 1u);
    expectNear(way.front().mPos, scene.mTarget, "the way is the goal alone");
}

TEST(PathPlannerTest, GoalBoxesJoinWhenTheStraightWayRunsIntoAGoal) {
    const struct {
        const char* what;
        Vector2f me, target;
        bool own, opp;
    } cases[] = {
        {"through the own goal's mouth", {-5.0f, 0.0f}, {-10.2f, 0.0f}, true, false},
        {"across the own goal, inside it", {-9.3f, 2.5f}, {-9.3f, -2.5f}, true, false},
        {"past the own goal's corner", {-5.0f, 0.0f}, {-8.0f, 3.0f}, false, false},
        {"behind the own goal", {-10.0f, 3.0f}, {-10.0f, -3.0f}, false, false},
        {"through the opponent goal's mouth", {5.0f, 0.0f}, {10.2f, 0.0f}, false, true},
        {"across the opponent goal, inside it", {9.3f, -2.5f}, {9.3f, 2.5f}, false, true},
        {"from one goal to the other", {-10.2f, 0.0f}, {10.2f, 0.0f}, true, true},
    };
    for (const auto& c : cases) {
        PathPlanner planner(PathPlanner::kWalkBallScale);
        // Builds the segments without a search, so the cases test just the decision whether a
        // goal's box joins.
        planner.setupBlocks(sceneOf(c.me, c.target));
        const std::vector<Segment>& blocks = planner.getBlocks();
        // A goal's box is seven segments: two sides, the back and four posts. The flags count as 0
        // or 1, so the way from goal to goal expects 14.
        ASSERT_EQ(blocks.size(), 7u * (c.own + c.opp)) << c.what;
        if (c.own)
            expectNear(blocks.front().p1(), {-9.0f + kM, 1.05f}, c.what);
        // The own goal's segments come first, so the opponent's box starts at index 7 when both
        // are present and at 0 otherwise.
        if (c.opp)
            expectNear(blocks[c.own ? 7 : 0].p1(), {9.0f - kM, -1.05f}, c.what);
    }
}

TEST(PathPlannerTest, GoalBoxSegmentsKeepTheirClearance) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.setupBlocks(sceneOf({-10.2f, 0.0f}, {10.2f, 0.0f}));
    // Box sides and back run a clearance past the corners; the posts lie across the wanted
    // direction (0 here), the own goal's on its corners, the opponent's on the box sides' ends.
    const struct {
        // Listed in the order the planner builds them, the own goal's seven and then the
        // opponent's. A side runs from -9 + 0.3 = -8.7 to -9.6 - 0.3 = -9.9, and a post reaches
        // 0.3 either side of y = 1.05, from 0.75 to 1.35.
        Vector2f p1, p2;
    } expected[] = {
        {{-8.7f, 1.05f}, {-9.9f, 1.05f}},   {{-9.6f, 1.35f}, {-9.6f, -1.35f}},
        {{-9.9f, -1.05f}, {-8.7f, -1.05f}}, {{-9.0f, 0.75f}, {-9.0f, 1.35f}},
        {{-9.6f, 0.75f}, {-9.6f, 1.35f}},   {{-9.6f, -1.35f}, {-9.6f, -0.75f}},
        {{-9.0f, -1.35f}, {-9.0f, -0.75f}}, {{8.7f, -1.05f}, {9.9f, -1.05f}},
        {{9.6f, -1.35f}, {9.6f, 1.35f}},    {{9.9f, 1.05f}, {8.7f, 1.05f}},
        {{8.7f, -1.35f}, {8.7f, -0.75f}},   {{9.9f, -1.35f}, {9.9f, -0.75f}},
        {{9.9f, 0.75f}, {9.9f, 1.35f}},     {{8.7f, 0.75f}, {8.7f, 1.35f}},
    };
    const std::vector<Segment>& blocks = planner.getBlocks();
    // Must stop the test on a mismatch, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(blocks[i].p1(), expected[i].p1, "first end");
        expectNear(blocks[i].p2(), expected[i].p2, "second end");
    }
}

TEST(PathPlannerTest, GoalBoxFollowsTheBodyWidth) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    PathPlanner::Scene scene = sceneOf({-5.0f, 0.0f}, {-10.2f, 0.0f});
    planner.setupBlocks(scene);
    expectNear(planner.getBlocks().front().p1(), {-9.0f + kM, 1.05f}, "first body");
    scene.mBodyWidth = 0.4f;  // m = 0.4
    // The same planner is used again, so this also shows that the earlier segments are replaced:
    // had new ones been appended, the front would still start at -8.7 instead of -9 + 0.4 = -8.6.
    planner.setupBlocks(scene);
    expectNear(planner.getBlocks().front().p1(), {-8.6f, 1.05f}, "wider body");
}

TEST(PathPlannerTest, PlayersOnTheGroundAndTeamMatesAreObstacles) {
    // 0.56 + 0.3 = 0.86 either side of the head, as it isn't known which way the body points.
    const float lying = kBodyHeight + kM;
    // Half the mate's own width on top of the clearance: 0.1 + 0.3 = 0.4.
    const float standingMate = kBodyWidth / 2 + kM;
    const struct {
        const char* what;
        // Selects the map the player goes into. The robot's number 4 is left out among the
        // team-mates only; an opponent wearing it remains an obstacle.
        bool opponent;
        unsigned unum;
        float z;
        bool obstacle;
        float halfLength;
    } cases[] = {
        {"opponent on its feet", true, 2, 0.45f, false, 0.0f},
        {"opponent with its head just above 0.7 of the body height", true, 2, kBodyHeight * 0.71f, false, 0.0f},
        {"opponent sitting up in a get-up", true, 2, 0.3f, true, lying},
        {"opponent on the ground", true, 2, 0.1f, true, lying},
        {"opponent with the robot's own number", true, 4, 0.1f, true, lying},
        {"team-mate on its feet", false, 3, 0.45f, true, standingMate},
        {"team-mate on the ground", false, 3, 0.1f, true, lying},
        {"the robot itself on its feet", false, 4, 0.45f, false, 0.0f},
        {"the robot itself on the ground", false, 4, 0.1f, false, 0.0f},
    };
    // Lies off the straight way along y = 0: even the longest segment here, 0.86 to each side,
    // ends 0.14 before it. Players thus become obstacles wherever they are, unlike the goal boxes,
    // which join only when the way runs into them.
    const Vector3f place(2.0f, 1.0f, 0.0f);
    for (const auto& c : cases) {
        PathPlanner::Scene scene = sceneOf({0.0f, 0.0f}, {5.0f, 0.0f});
        (c.opponent ? scene.mOpponents : scene.mTeammates)[c.unum] = Vector3f(place.x(), place.y(), c.z);
        PathPlanner planner(PathPlanner::kWalkBallScale);
        planner.setupBlocks(scene);
        ASSERT_EQ(planner.getBlocks().size(), c.obstacle ? 1u : 0u) << c.what;
        if (!c.obstacle)
            continue;
        const Segment& b = planner.getBlocks().front();
        expectNear(middleOf(b), {place.x(), place.y()}, c.what);
        EXPECT_NEAR(b.length() / 2, c.halfLength, 1e-5f) << c.what;
    }
}

TEST(PathPlannerTest, BallIsAnObstacleOnlyWhenAvoided) {
    // Half the body width, a margin of 0.1 and the ball's radius: 0.1 + 0.1 + 0.042 = 0.242. The
    // walk's scale stretches this to 0.2904, the slow walk's leaves it as it is.
    const float ballHalf = kBodyWidth / 2 + 0.1f + 0.042f;
    const struct {
        const char* what;
        float scale;
        bool avoid;
        float halfLength;
    } cases[] = {
        {"walk", PathPlanner::kWalkBallScale, true, ballHalf * 1.2f},
        {"slow walk", PathPlanner::kSlowWalkBallScale, true, ballHalf},
        {"walk over the ball", PathPlanner::kWalkBallScale, false, 0.0f},
    };
    for (const auto& c : cases) {
        PathPlanner::Scene scene = sceneOf({0.0f, 0.0f}, {5.0f, 0.0f});
        scene.mAvoidBall = c.avoid;
        // Beside the way rather than on it, as the segment must be built whenever the ball is to
        // be avoided.
        scene.mBallPos = Vector2f(1.0f, -0.5f);
        PathPlanner planner(c.scale);
        planner.setupBlocks(scene);
        ASSERT_EQ(planner.getBlocks().size(), c.avoid ? 1u : 0u) << c.what;
        if (c.avoid) {
            expectNear(middleOf(planner.getBlocks().front()), scene.mBallPos, c.what);
            EXPECT_NEAR(planner.getBlocks().front().length() / 2, c.halfLength, 1e-5f) << c.what;
        }
    }
}

// Ways over end points are what the search is made of, so a touch at an end must stay free. The
// tolerance shows in the cases: 0.995 is 0.005 from the end at 1 and passes, 0.98 is 0.02 away and
// is blocked. Running along the whole segment is blocked although both its ends are end points.
TEST(PathPlannerTest, SegmentBlocksAWayUnlessTheWayMerelyTouchesItsEnd) {
    const Segment b({0.0f, -1.0f}, {0.0f, 1.0f});
    const struct {
        const char* what;
        Vector2f a, t;
        bool blocked;
    } cases[] = {
        {"through the middle", {-1.0f, 0.0f}, {1.0f, 0.0f}, true},
        {"ending on an end point", {-1.0f, 0.0f}, {0.0f, 1.0f}, false},
        {"ending within 0.01 of an end point", {-1.0f, 0.0f}, {0.0f, 0.995f}, false},
        {"ending 0.02 short of an end point, on the segment", {-1.0f, 0.0f}, {0.0f, 0.98f}, true},
        {"starting on an end point", {0.0f, 1.0f}, {1.0f, 0.0f}, false},
        {"from one end point to the other", {0.0f, -1.0f}, {0.0f, 1.0f}, true},
        {"from the other end point back", {0.0f, 1.0f}, {0.0f, -1.0f}, true},
        {"stopping short of it", {-1.0f, 0.0f}, {-0.5f, 0.0f}, false},
        {"passing beyond its end", {-1.0f, 1.5f}, {1.0f, 1.5f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathPlanner::isBlocking(b, c.a, c.t), c.blocked) << c.what;
}

TEST(PathPlannerTest, HiddenTargetGivesTheEndPointsInSight) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.setBlocks({Segment({0.0f, -1.0f}, {0.0f, 1.0f})});
    State a;
    a.mPos = Vector2f(-2.0f, 0.0f);
    // A length already walked, to show that the successors add their own leg to it instead of
    // starting from 0.
    a.mPathLength = 0.5f;
    State g;
    g.mPos = Vector2f(2.0f, 0.0f);
    std::vector<State> successors, tried;
    // The second argument is the place to try and the third the goal the distances are measured
    // to. A place in sight goes to successors; a hidden one goes to tried, and the ends of the
    // segment that hides it are tried next.
    planner.generatePossibleState(a, g, g, successors, tried);
    ASSERT_EQ(tried.size(), 1u);
    expectNear(tried.front().mPos, g.mPos, "the hidden target is tried");
    ASSERT_EQ(successors.size(), 2u);
    // The ends are 2 along x and 1 along y from both a and the goal, so leg and remaining distance
    // are both sqrt(4 + 1), and the path length becomes about 2.736.
    const float side = std::sqrt(5.0f);
    expectNear(successors[0].mPos, {0.0f, -1.0f}, "first end point");
    expectNear(successors[1].mPos, {0.0f, 1.0f}, "second end point");
    for (const State& s : successors) {
        EXPECT_NEAR(s.mPathLength, 0.5f + side, 1e-5f);
        EXPECT_NEAR(s.mGoalDistance, side, 1e-5f);
    }
}

/** Four sides round centre, each running 0.5 past the corners, so every end point hides behind a side. */
std::vector<Segment> crossedBox(const Vector2f& centre) {
    const auto at = [&centre](float x, float y) { return centre + Vector2f(x, y); };
    // Seen from the centre, the end (1.5, 1) lies behind the side at x = 1, which the line to it
    // crosses at y = 0.67. The same holds for the other ends by symmetry.
    return {Segment(at(-1.5f, 1.0f), at(1.5f, 1.0f)), Segment(at(1.0f, 1.5f), at(1.0f, -1.5f)),
            Segment(at(1.5f, -1.0f), at(-1.5f, -1.0f)), Segment(at(-1.0f, -1.5f), at(-1.0f, 1.5f))};
}

TEST(PathPlannerTest, RecursionTriesEveryPlaceOnceWhenSegmentsHideEachOther) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.setBlocks(crossedBox({0.0f, 0.0f}));
    State a;
    State g;
    g.mPos = Vector2f(5.0f, 0.0f);
    std::vector<State> successors, tried;
    // Trying a hidden end leads to the ends of the side in front of it, whose own ends are hidden
    // in turn. The places already tried are what stops this from going round for ever.
    planner.generatePossibleState(a, g, g, successors, tried);
    EXPECT_TRUE(successors.empty());
    // The target and the eight end points, each once.
    ASSERT_EQ(tried.size(), 9u);
    for (std::size_t i = 0; i < tried.size(); ++i)
        for (std::size_t j = i + 1; j < tried.size(); ++j)
            EXPECT_FALSE(task::isSamePlace(tried[i].mPos, tried[j].mPos)) << i << " and " << j;

    // Shut in: one expansion, no way, and the walk keeps its target.
    EXPECT_TRUE(planner.findPath(a.mPos, g.mPos).empty());
    // The start counts as an expansion, and it has no successors to go on with.
    EXPECT_EQ(planner.getExpansionCount(), 1u);
    // Without a way, the plan falls back to the target and the wanted direction.
    planner.planAmongBlocks(a.mPos, g.mPos, 30.0f);
    expectNear(planner.getNextPos(), g.mPos, "next position");
    EXPECT_FLOAT_EQ(planner.getNextDirection(), 30.0f);
}

TEST(PathPlannerTest, UnreachableTargetLeadsToTheNodeExpandedLast) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    const Vector2f target(0.0f, 0.0f);
    // A little off the box's axis of symmetry, so the ways past its upper and its lower side
    // differ in length.
    const Vector2f me(-5.0f, 0.3f);
    planner.setBlocks(crossedBox(target));
    const std::list<State> way = planner.findPath(me, target);
    ASSERT_GE(way.size(), 2u);
    // The target is shut in by the four sides, so the way ends at an end point instead. It must
    // still be free leg by leg.
    EXPECT_FALSE(task::isSamePlace(way.back().mPos, target));
    expectLegsFree(planner, me, way);
    // Nothing but the start and the eight end points can be expanded.
    EXPECT_LE(planner.getExpansionCount(), 9u);

    planner.planAmongBlocks(me, target, 0.0f);
    const Vector2f first = way.front().mPos;
    const Vector2f second = std::next(way.begin())->mPos;
    // The position sent is 1 m beyond the first waypoint on the line from the robot, not the
    // waypoint itself.
    expectNear(planner.getNextPos(), first + (first - me) / (first - me).length(), "next position");
    // The direction is that of the second leg; the wanted 0 degrees does not apply while there is
    // a waypoint to pass.
    EXPECT_NEAR(planner.getNextDirection(), (second - first).angle(), 1e-4f);
}

TEST(PathPlannerTest, EqualCostDetourIsKeptAndTheWayComesBackWhole) {
    // Both ends of the first segment cost exactly the same; the lower one (tried first) leads into
    // a longer way round the second segment, the upper one sees the target.
    PathPlanner planner(PathPlanner::kWalkBallScale);
    // Over either end of the first segment the estimate is sqrt(5) + sqrt(5). From (2, -1) the
    // line to the target crosses x = 3 at y = -0.5, inside the second segment; from (2, 1) it
    // crosses at y = 0.5, where it is free.
    planner.setBlocks({Segment({2.0f, -1.0f}, {2.0f, 1.0f}), Segment({3.0f, -3.0f}, {3.0f, -0.2f})});
    const Vector2f me(0.0f, 0.0f);
    const Vector2f target(4.0f, 0.0f);
    const std::list<State> way = planner.findPath(me, target);
    ASSERT_EQ(way.size(), 2u);
    expectNear(way.front().mPos, {2.0f, 1.0f}, "over the upper end");
    expectNear(way.back().mPos, target, "then the target");

    planner.planAmongBlocks(me, target, 0.0f);
    // The first leg is sqrt(5) long, so going 1 m further scales it by 1 + 1 / sqrt(5), to about
    // (2.894, 1.447).
    expectNear(planner.getNextPos(), Vector2f(2.0f, 1.0f) * (1.0f + 1.0f / std::sqrt(5.0f)), "next position");
    // The second leg runs from (2, 1) to (4, 0), that is (2, -1), or about -26.6 degrees.
    EXPECT_NEAR(planner.getNextDirection(), math::atan2Deg(-1.0f, 2.0f), 1e-4f);
}

TEST(PathPlannerTest, TargetBehindTheOwnGoalLeadsRoundTheBox) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    const PathPlanner::Scene scene = sceneOf({-5.0f, 0.3f}, {-10.2f, 0.0f}, 180.0f);
    planner.planPath(scene);
    ASSERT_EQ(planner.getBlocks().size(), 7u);

    const std::list<State> way = planner.findPath(scene.mMyPos, scene.mTarget);
    // At least two waypoints before the target, since the sides and the back with their overhang
    // hide it from the front.
    ASSERT_GE(way.size(), 3u);
    expectNear(way.back().mPos, scene.mTarget, "ends at the target");
    expectLegsFree(planner, scene.mMyPos, way);
    // The limits are the box from x = -9.6 to -9 and y = -1.05 to 1.05, drawn in by 0.01 so that
    // rounding at an edge does not count. This looks at the waypoints; the legs between them are
    // checked above.
    for (const State& node : way)  // round the box, never into it
        EXPECT_FALSE(node.mPos.x() > -9.59f && node.mPos.x() < -9.01f && std::fabs(node.mPos.y()) < 1.04f)
            << node.mPos.x() << ", " << node.mPos.y();

    const Vector2f first = way.front().mPos;
    const Vector2f second = std::next(way.begin())->mPos;
    const Vector2f out = first - scene.mMyPos;
    expectNear(planner.getNextPos(), first + out / out.length(), "1 m beyond the first waypoint");
    EXPECT_NEAR(planner.getNextDirection(), (second - first).angle(), 1e-4f);
}

TEST(PathPlannerTest, WaypointBeyondStretchesTheFirstLeg) {
    const struct {
        const char* what;
        Vector2f me, first, second, beyond;
    } cases[] = {
        {"on from the robot", {0.0f, 0.0f}, {3.0f, 4.0f}, {5.0f, 4.0f}, {3.6f, 4.8f}},
        {"robot on the waypoint: along the next leg", {3.0f, 4.0f}, {3.0f, 4.0f}, {5.0f, 4.0f}, {4.0f, 4.0f}},
        {"robot next to the waypoint: along the next leg",
         {3.0f, 4.0f},
         {3.0f + 1e-5f, 4.0f},
         {3.0f, 6.0f},
         {3.0f, 5.0f}},
        {"no direction at all: the waypoint", {3.0f, 4.0f}, {3.0f, 4.0f}, {3.0f, 4.0f}, {3.0f, 4.0f}},
    };
    // The first leg (3, 4) has length 5, and 1 m more gives 6 / 5 of it: (3.6, 4.8). A robot only
    // 1e-5 from the waypoint has no usable first leg, so the metre is taken along the next one,
    // from (3, 4) to (3, 5).
    for (const auto& c : cases)
        expectNear(PathPlanner::waypointBeyond(c.me, c.first, c.second), c.beyond, c.what);
}

TEST(PathPlannerTest, NonFiniteInputsGiveADefinedPlan) {
    const Vector2f me(0.0f, 0.0f);
    const Vector2f target(3.0f, 3.0f);
    const struct {
        const char* what;
        // Damages one value of an otherwise sound scene, so a changed plan can be put down to that
        // value alone.
        std::function<void(PathPlanner::Scene&)> spoil;
        Vector2f next;
        float direction;
        // Segments expected besides the ball's, which the loop works out for itself.
        std::size_t blocks;
    } cases[] = {
        {"own place unknown: straight for the target", [](auto& s) { s.mMyPos = Vector2f(kNaN, 0.0f); },
         target, 10.0f, 0},
        {"own place infinite: straight for the target", [](auto& s) { s.mMyPos = Vector2f(0.0f, kInf); },
         target, 10.0f, 0},
        {"target unknown: stay", [](auto& s) { s.mTarget = Vector2f(kNaN, kNaN); }, me, 10.0f, 0},
        {"direction unknown: toward the target", [](auto& s) { s.mDirection = kNaN; }, target, 45.0f, 0},
        {"ball unknown", [](auto& s) { s.mBallPos = Vector2f(kNaN, 1.5f); }, target, 10.0f, 0},
        {"opponent unknown", [](auto& s) { s.mOpponents[3] = Vector3f(kNaN, 1.5f, 0.1f); }, target, 10.0f, 0},
        {"team-mate infinitely far", [](auto& s) { s.mTeammates[5] = Vector3f(1.5f, -kInf, 0.4f); }, target,
         10.0f, 0},
        {"team-mate of unknown height: on its feet",
         [](auto& s) { s.mTeammates[5] = Vector3f(5.0f, 5.0f, kNaN); }, target, 10.0f, 1},
        {"body width unknown", [](auto& s) { s.mBodyWidth = kNaN; }, target, 10.0f, 0},
        {"body height unknown: nobody lies",
         [](auto& s) {
             // No height compares as below a NaN limit, so the opponent at 0.1 counts as on its
             // feet and gives no segment.
             s.mBodyHeight = kNaN;
             s.mOpponents[3] = Vector3f(5.0f, 5.0f, 0.1f);
         },
         target, 10.0f, 0},
    };
    for (const auto& c : cases) {
        PathPlanner::Scene scene = sceneOf(me, target, 10.0f);
        scene.mAvoidBall = true;
        scene.mBallPos = Vector2f(-3.0f, -3.0f);  // away from the way, an obstacle all the same
        c.spoil(scene);
        PathPlanner planner(PathPlanner::kWalkBallScale);
        planner.planPath(scene);
        // The ball gives a segment only when its own place, the robot's and the target are finite.
        // With the robot or the target unknown no obstacle is built at all, and the plan is the
        // target or the robot's own place.
        const std::size_t ball =
            math::isFinite(scene.mBallPos) && math::isFinite(scene.mMyPos) && math::isFinite(scene.mTarget)
                ? 1
                : 0;
        expectNear(planner.getNextPos(), c.next, c.what);
        EXPECT_NEAR(planner.getNextDirection(), c.direction, 1e-4f) << c.what;
        EXPECT_EQ(planner.getBlocks().size(), ball + c.blocks) << c.what;
        for (const Segment& b : planner.getBlocks())
            EXPECT_TRUE(math::isFinite(b.p1()) && math::isFinite(b.p2())) << c.what;
    }
}

TEST(PathPlannerTest, SearchLeavesOutWhatIsNotFinite) {
    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.setBlocks({Segment({1.0f, -1.0f}, {1.0f, 1.0f}), Segment({kNaN, 0.0f}, {2.0f, 0.0f}),
                       Segment({3.0f, -1.0f}, {3.0f, kInf})});
    // Segments with a NaN or infinite end are dropped when they are set, so the search has just
    // the first one to go round.
    ASSERT_EQ(planner.getBlocks().size(), 1u);
    EXPECT_EQ(planner.findPath({0.0f, 0.0f}, {4.0f, 0.0f}).size(), 2u);  // round the one left
    for (const auto& [from, to] : {std::pair(Vector2f(kNaN, 0.0f), Vector2f(4.0f, 0.0f)),
                                   std::pair(Vector2f(0.0f, 0.0f), Vector2f(4.0f, -kInf))}) {
        EXPECT_TRUE(planner.findPath(from, to).empty());
        // The search gives up before its first expansion, unlike a shut-in start, which counts
        // one.
        EXPECT_EQ(planner.getExpansionCount(), 0u);
    }
}

TEST(PathPlannerTest, BodySizeOfNoneStillKeepsTheClearance) {
    PathPlanner::Scene scene = sceneOf({0.0f, 0.0f}, {5.0f, 0.0f});
    scene.mBodyWidth = kNaN;
    // A negative height is taken as 0, like the unknown width, and must not turn into a negative
    // length.
    scene.mBodyHeight = -1.0f;
    scene.mTeammates[5] = Vector3f(5.0f, 5.0f, 0.0f);
    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.setupBlocks(scene);
    ASSERT_EQ(planner.getBlocks().size(), 1u);
    // Width 0: half length w + m = 0.2; height 0: nobody counts as lying, not even at z = 0.
    EXPECT_NEAR(planner.getBlocks().front().length() / 2, 0.2f, 1e-5f);
}

/** The world model of the test, its configuration's banner kept off the output. */
core::WorldModel& quietWorldModel() {
    // The singleton is built on first use, so the capture has to enclose that call. It must also
    // be ended before returning, since the test library allows one capture of the output at a
    // time.
    testing::internal::CaptureStdout();
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    testing::internal::GetCapturedStdout();
    return wm;
}

TEST(PathPlannerWorldTest, ReadWorldTakesThePlainValuesOfTheWorldModel) {
    // Provides the nao used below, or skips the test.
    NAO_OR_SKIP();
    perception::GameState::setUnum(4);
    core::WorldModel& wm = quietWorldModel();
    wm.mMyPos = Vector3f(1.0f, 2.0f, 0.01f);
    wm.mBallPos = Vector3f(3.0f, 4.0f, 0.042f);
    wm.mOpponents = {{9, Vector3f(5.0f, 6.0f, 0.1f)}};
    wm.mTeammates = {{4, Vector3f(1.0f, 2.0f, 0.5f)}, {6, Vector3f(-1.0f, -2.0f, 0.5f)}};

    PathPlanner::Scene scene;
    scene.mTarget = Vector2f(7.0f, 8.0f);
    scene.mDirection = 12.0f;
    scene.mAvoidBall = true;
    scene.mOpponents = {{1, Vector3f()}, {2, Vector3f()}};  // refilled, not added to
    PathPlanner::readWorld(scene, wm, &nao);
    expectNear(scene.mMyPos, {1.0f, 2.0f}, "own place");
    expectNear(scene.mBallPos, {3.0f, 4.0f}, "ball");
    // The maps are taken over whole, with the robot's own entry 4 still among the team-mates; it
    // is left out later, when the segments are built.
    EXPECT_EQ(scene.mOpponents, wm.mOpponents);
    EXPECT_EQ(scene.mTeammates, wm.mTeammates);
    EXPECT_EQ(scene.mMyUnum, 4u);
    EXPECT_FLOAT_EQ(scene.mBodyWidth, nao.getBodyWidth());
    EXPECT_FLOAT_EQ(scene.mBodyHeight, nao.getHeight());
    // Target, direction and the ball flag belong to the caller, so reading the world must leave
    // them alone.
    expectNear(scene.mTarget, {7.0f, 8.0f}, "the target stays");
    EXPECT_FLOAT_EQ(scene.mDirection, 12.0f);
    EXPECT_TRUE(scene.mAvoidBall);

    // Without a robot the sizes become 0 rather than keeping those of the call before.
    PathPlanner::readWorld(scene, wm, nullptr);
    EXPECT_FLOAT_EQ(scene.mBodyWidth, 0.0f);
    EXPECT_FLOAT_EQ(scene.mBodyHeight, 0.0f);
}

// Makes the Nao the current robot, which planPath without a scene takes its body sizes from.
class PathPlannerLiveTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {};

TEST_F(PathPlannerLiveTest, PlansInTheWorldModelWithTheCurrentRobot) {
    perception::GameState::setUnum(4);
    core::WorldModel& wm = quietWorldModel();
    wm.mMyPos = Vector3f(0.0f, 0.0f, 0.0f);
    // The world model is a singleton shared with other tests, so players one of them left behind
    // have to go.
    wm.mOpponents.clear();
    wm.mTeammates = {{4, Vector3f(0.0f, 0.0f, 0.5f)}, {5, Vector3f(1.5f, 0.0f, 0.5f)}};

    PathPlanner planner(PathPlanner::kWalkBallScale);
    planner.planPath(Vector2f(3.0f, 0.0f), 0.0f, false);
    // Team-mate 5 stands in the way; the robot itself is no obstacle.
    ASSERT_EQ(planner.getBlocks().size(), 1u);
    const float w = core::currentHumanoid()->getBodyWidth() / 2;
    // Half the mate's width plus the clearance, which is again half a width and 0.2.
    EXPECT_NEAR(planner.getBlocks().front().length() / 2, w + w + 0.2f, 1e-5f);
    // The waypoint is an end of the mate's segment, and the extra metre beyond it carries the
    // position further out to the side.
    EXPECT_GT(std::fabs(planner.getNextPos().y()), w + w + 0.2f);  // round the team-mate
}

}  // namespace
