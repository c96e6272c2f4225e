/*
 * Runs the path planner on worlds drawn from a seeded generator and checks properties of the
 * result rather than fixed numbers. One test hands random segments straight to the search, the
 * other builds a whole scene of ball and players and lets the planner derive the segments. Both
 * pass the way found to the same soundness check, compare the expansion count with a bound taken
 * from the number of segments, and require a finite next position and direction. The seed is put
 * in the trace, so a failure names the world to repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <list>
#include <random>
#include <vector>

#include "lib/math/Angle.h"
#include "task/AStar.h"
#include "task/PathPlanner.h"

// Random worlds with fixed seeds: whatever the segments, the search returns after a bounded
// number of expansions with a way whose legs are all free.

namespace {

using math::Vector2f;
using math::Vector3f;
using task::PathPlanner;
using Segment = PathPlanner::Segment;
using State = PathPlanner::State;

// All draws come from the one engine, so the sequence of calls decides the world: a draw added or
// left out shifts what later ones return for the same seed.
class RandomField {
public:
    explicit RandomField(unsigned seed) : mEngine(seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(mEngine); }
    int count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mEngine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(mEngine); }
    // Reaches past the goal lines at x = 9 and -9, so places behind a goal occur too.
    Vector2f place() { return Vector2f(uniform(-10.5f, 10.5f), uniform(-7.0f, 7.0f)); }

    Segment segment() {
        const Vector2f centre = place();
        const float direction = uniform(-180.0f, 180.0f);
        // The second argument is the half length, so segments are 0.1 to 5 long.
        return PathPlanner::buildBlock(centre, uniform(0.05f, 2.5f), direction);
    }

private:
    std::mt19937 mEngine;
};

/**
 * The way from me: no place twice, every leg free of every segment, every node but the last an
 * end point of a segment, the last the target or an end point.
 */
void expectSoundWay(const std::vector<Segment>& blocks, const Vector2f& me, const Vector2f& target,
                    const std::list<State>& way) {
    const auto isEndPoint = [&blocks](const Vector2f& p) {
        for (const Segment& b : blocks)
            if (task::isSamePlace(p, b.p1()) || task::isSamePlace(p, b.p2()))
                return true;
        return false;
    };
    // Starting with me makes a return to the start count as a place visited twice.
    std::vector<Vector2f> visited{me};
    for (auto node = way.begin(); node != way.end(); ++node) {
        // A reference into visited, valid until the push_back at the end of the loop body, which
        // may move the elements.
        const Vector2f& from = visited.back();
        for (const Segment& b : blocks)
            ASSERT_FALSE(PathPlanner::isBlocking(b, from, node->mPos))
                << "leg (" << from.x() << ", " << from.y() << ") to (" << node->mPos.x() << ", "
                << node->mPos.y() << ")";
        for (const Vector2f& v : visited)
            ASSERT_FALSE(task::isSamePlace(v, node->mPos)) << "a place visited twice";
        // The last node may be an end point because a target that can't be reached still yields a
        // way. An empty way passes without a check.
        const bool last = std::next(node) == way.end();
        ASSERT_TRUE(isEndPoint(node->mPos) || (last && task::isSamePlace(node->mPos, target)));
        visited.push_back(node->mPos);
    }
}

bool straightWayFree(const std::vector<Segment>& blocks, const Vector2f& me, const Vector2f& target) {
    for (const Segment& b : blocks)
        if (PathPlanner::isBlocking(b, me, target))
            return false;
    return true;
}

TEST(PathPlannerPropertyTest, RandomSegmentsGiveABoundedSearchAndAFreeWay) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        RandomField field(seed);
        std::vector<Segment> blocks;
        const int n = field.count(0, 30);
        for (int i = 0; i < n; ++i)
            blocks.push_back(field.segment());
        Vector2f me = field.place();
        Vector2f target = field.place();
        // Ways that start or end on an end point meet the touching rule.
        if (n > 0 && field.chance(0.25))
            me = field.chance(0.5) ? blocks.front().p1() : blocks.front().p2();
        // Needs a second segment, so that the target is taken from another one than me.
        if (n > 1 && field.chance(0.25))
            target = field.chance(0.5) ? blocks.back().p1() : blocks.back().p2();

        PathPlanner planner(PathPlanner::kWalkBallScale);
        planner.setBlocks(blocks);
        const std::list<State> way = planner.findPath(me, target);
        // Each place (the start and two end points per segment) is expanded at most once.
        EXPECT_LE(planner.getExpansionCount(), 2u * blocks.size() + 1);
        expectSoundWay(blocks, me, target, way);
        // Uses the planner's own blocking test, so a free line must give the target as the single
        // node.
        if (straightWayFree(blocks, me, target) && !task::isSamePlace(me, target)) {
            ASSERT_EQ(way.size(), 1u);
            EXPECT_TRUE(task::isSamePlace(way.front().mPos, target));
        }

        planner.planAmongBlocks(me, target, field.uniform(-180.0f, 180.0f));
        EXPECT_TRUE(math::isFinite(planner.getNextPos()));
        EXPECT_TRUE(std::isfinite(planner.getNextDirection()));
    }
}

TEST(PathPlannerPropertyTest, RandomScenesGiveABoundedSearchAndAFreeWay) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        RandomField field(seed);
        PathPlanner::Scene scene;
        scene.mMyPos = field.place();
        // Now and then a target in or behind a goal, so that the goal boxes join.
        scene.mTarget = field.chance(0.3)
                            ? Vector2f(field.chance(0.5) ? -10.0f : 10.0f, field.uniform(-1.0f, 1.0f))
                            : field.place();
        scene.mDirection = field.uniform(-180.0f, 180.0f);
        scene.mAvoidBall = field.chance(0.7);
        scene.mBallPos = field.place();
        // The team-mates below hold the numbers 1 to 11, so the robot's own entry is among them,
        // at a random place.
        scene.mMyUnum = static_cast<unsigned>(field.count(1, 11));
        scene.mBodyWidth = 0.206f;
        scene.mBodyHeight = 0.5725f;
        for (unsigned unum = 1; unum <= 11; ++unum) {
            // With a body height of 0.5725, 0.7 of it is about 0.40: a head at 0.45 is on its
            // feet, one at 0.08 on the ground.
            const auto player = [&field] {
                const Vector2f p = field.place();
                return Vector3f(p.x(), p.y(), field.chance(0.3) ? 0.08f : 0.45f);
            };
            scene.mTeammates[unum] = player();
            scene.mOpponents[unum] = player();
        }

        PathPlanner planner(field.chance(0.5) ? PathPlanner::kWalkBallScale
                                              : PathPlanner::kSlowWalkBallScale);
        planner.planPath(scene);
        EXPECT_TRUE(math::isFinite(planner.getNextPos()));
        EXPECT_TRUE(std::isfinite(planner.getNextDirection()));
        const std::vector<Segment> blocks = planner.getBlocks();
        // Read before the findPath below starts a new search, so it is the count of planPath.
        EXPECT_LE(planner.getExpansionCount(), 2u * blocks.size() + 1);
        expectSoundWay(blocks, scene.mMyPos, scene.mTarget, planner.findPath(scene.mMyPos, scene.mTarget));
    }
}

}  // namespace
