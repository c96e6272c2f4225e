#include <benchmark/benchmark.h>

#include "lib/math/TVector.h"
#include "task/PathPlanner.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using task::PathPlanner;

/** The robot with the Nao's sizes, number 4, at (-4, 0.4); the ball is avoided. */
PathPlanner::Scene naoScene(const Vector2f& target, float direction) {
    PathPlanner::Scene scene;
    scene.mMyPos = Vector2f(-4.0f, 0.4f);
    scene.mTarget = target;
    scene.mDirection = direction;
    scene.mAvoidBall = true;
    scene.mMyUnum = 4;
    scene.mBodyWidth = 0.206f;
    scene.mBodyHeight = 0.5725f;
    return scene;
}

/**
 * One planning to a target behind the own goal: the goal box and posts, the ball and ten players
 * (five team-mates on their feet, five opponents on the ground) lie on and around the way, and
 * five opponents on their feet (no obstacles) stand among them. Reports the segments and the
 * nodes expanded.
 */
void BM_PathPlannerGoalBoxBallTenPlayers(benchmark::State& state) {
    PathPlanner::Scene scene = naoScene(Vector2f(-10.2f, 0.1f), 180.0f);
    scene.mBallPos = Vector2f(-5.0f, 0.3f);
    scene.mTeammates = {{4, Vector3f(-4.0f, 0.4f, 0.45f)},  {2, Vector3f(-6.0f, 0.9f, 0.45f)},
                        {3, Vector3f(-6.5f, -0.5f, 0.45f)}, {5, Vector3f(-7.5f, 1.6f, 0.45f)},
                        {6, Vector3f(-8.2f, -1.5f, 0.45f)}, {7, Vector3f(-5.5f, -1.2f, 0.45f)}};
    scene.mOpponents = {{1, Vector3f(-7.0f, 0.2f, 0.08f)},  {2, Vector3f(-8.0f, 2.2f, 0.08f)},
                        {3, Vector3f(-10.3f, 1.6f, 0.08f)}, {4, Vector3f(-10.4f, -1.3f, 0.08f)},
                        {5, Vector3f(-6.0f, 2.5f, 0.08f)},  {6, Vector3f(-5.0f, -0.4f, 0.45f)},
                        {7, Vector3f(-7.0f, -2.5f, 0.45f)}, {8, Vector3f(-8.8f, 0.0f, 0.45f)},
                        {9, Vector3f(-3.0f, 1.0f, 0.45f)},  {10, Vector3f(-9.5f, 3.0f, 0.45f)}};
    PathPlanner planner(PathPlanner::kWalkBallScale);
    for (auto _ : state) {
        planner.planPath(scene);
        benchmark::DoNotOptimize(planner.getNextPos());
    }
    state.counters["segments"] = static_cast<double>(planner.getBlocks().size());
    state.counters["expansions"] = static_cast<double>(planner.getExpansionCount());
}
BENCHMARK(BM_PathPlannerGoalBoxBallTenPlayers);

/** The common case: nothing between the robot and its target; only the ball off the way. */
void BM_PathPlannerFreeWay(benchmark::State& state) {
    PathPlanner::Scene scene = naoScene(Vector2f(2.0f, 1.0f), 0.0f);
    scene.mBallPos = Vector2f(0.0f, -3.0f);
    PathPlanner planner(PathPlanner::kWalkBallScale);
    for (auto _ : state) {
        planner.planPath(scene);
        benchmark::DoNotOptimize(planner.getNextPos());
    }
    state.counters["expansions"] = static_cast<double>(planner.getExpansionCount());
}
BENCHMARK(BM_PathPlannerFreeWay);

}  // namespace
