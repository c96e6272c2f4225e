#include "task/PathPlanner.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/CurrentHumanoid.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Humanoid.h"
#include "task/AStar.h"

namespace task {

namespace {

using Vector2f = math::Vector2f;
using Segment = PathPlanner::Segment;

// The goals, in the own side's field frame: goal lines at x = -9 and 9, the back of each goal
// 0.6 m behind its line, the posts 1.05 m either side of the middle.
constexpr float kGoalLineX = 9.0f;
constexpr float kGoalBackX = 9.6f;
constexpr float kGoalHalfWidth = 1.05f;
/** A way to the target that crosses a goal line within this of the middle runs into the goal. */
constexpr float kGoalMouthReach = 2.1f;

/** Room kept around the goal posts and players, beyond half the body width. */
constexpr float kClearance = 0.2f;
/** Heads below this share of the body height are of robots down (a standing head is at about 0.9). */
constexpr float kDownShare = 0.7f;
/** Room kept between the body and the ball, and the ball's radius. */
constexpr float kBallClearance = 0.1f;
constexpr float kBallRadius = 0.042f;

/** The way to the first waypoint is stretched only when its length gives it a direction. */
constexpr float kMinStretchLength = 1e-4f;

/** A body size as a length: not finite or negative counts as none. */
float asSize(float size) {
    return std::isfinite(size) && size > 0 ? size : 0.0f;
}

/** The direction wanted at the target; toward the target when it is not finite, 0 when that is not either. */
float wantedDirection(const Vector2f& me, const Vector2f& target, float direction) {
    if (std::isfinite(direction))
        return direction;
    const Vector2f way = target - me;
    return math::isFinite(way) ? way.angle() : 0.0f;
}

/** first + a metre along from, or first when from gives no finite direction. */
bool stretch(const Vector2f& first, const Vector2f& from, Vector2f& beyond) {
    const float length = from.length();
    if (!(length >= kMinStretchLength) || !std::isfinite(length))
        return false;
    beyond = first + from / length;
    return math::isFinite(beyond);
}

/**
 * The way from a to t meets b only at one of its own ends: one end of the way on an end point
 * of b and the other end not on b's other end point.
 */
bool merelyTouches(const Segment& b, const Vector2f& a, const Vector2f& t) {
    const bool a1 = isSamePlace(a, b.p1());
    const bool a2 = isSamePlace(a, b.p2());
    const bool t1 = isSamePlace(t, b.p1());
    const bool t2 = isSamePlace(t, b.p2());
    return (a1 && !t2) || (a2 && !t1) || (t1 && !a2) || (t2 && !a1);
}

/**
 * The bounding box of a way, grown so that it holds every point the crossing test can accept on
 * the way: the test takes a point whose distances to the way's ends add up to less than the
 * way's length + 0.0001, an ellipse that reaches sqrt(L 0.0001 / 2 + 0.0001^2 / 4) to the side,
 * and on one line it lets the ends overlap by 0.0001. A segment whose own box lies apart from
 * this one cannot cross the way, and the search skips the crossing test for it.
 */
class WayBox {
public:
    explicit WayBox(const Segment& way) {
        constexpr float kCrossingTolerance = 0.0001f;
        constexpr float kRounding = 0.001f;
        const float grow =
            std::sqrt(way.length() * kCrossingTolerance / 2 + kCrossingTolerance * kCrossingTolerance / 4) +
            kCrossingTolerance + kRounding;
        mLow = Vector2f(std::min(way.p1().x(), way.p2().x()) - grow,
                        std::min(way.p1().y(), way.p2().y()) - grow);
        mHigh = Vector2f(std::max(way.p1().x(), way.p2().x()) + grow,
                         std::max(way.p1().y(), way.p2().y()) + grow);
    }

    bool isApartFrom(const Segment& b) const {
        return std::max(b.p1().x(), b.p2().x()) < mLow.x() || std::min(b.p1().x(), b.p2().x()) > mHigh.x() ||
               std::max(b.p1().y(), b.p2().y()) < mLow.y() || std::min(b.p1().y(), b.p2().y()) > mHigh.y();
    }

private:
    Vector2f mLow;
    Vector2f mHigh;
};

}  // namespace

PathPlanner::PathPlanner(float ballScale) : mBallScale(ballScale) {
    // Three box segments and four post segments of each goal, the ball, 22 players.
    mBlocks.reserve(2 * 7 + 1 + 22);
}

void PathPlanner::readWorld(Scene& scene, const core::WorldModel& wm,
                            const robot::humanoid::Humanoid* humanoid) {
    scene.mMyPos = Vector2f(wm.mMyPos.x(), wm.mMyPos.y());
    scene.mBallPos = Vector2f(wm.mBallPos.x(), wm.mBallPos.y());
    scene.mOpponents = wm.mOpponents;
    scene.mTeammates = wm.mTeammates;
    scene.mMyUnum = perception::GameState::getUnum();
    scene.mBodyWidth = humanoid ? humanoid->getBodyWidth() : 0.0f;
    scene.mBodyHeight = humanoid ? humanoid->getHeight() : 0.0f;
}

void PathPlanner::planPath(const Vector2f& target, float direction, bool avoidBall) {
    mLiveScene.mTarget = target;
    mLiveScene.mDirection = direction;
    mLiveScene.mAvoidBall = avoidBall;
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    readWorld(mLiveScene, wm, core::currentHumanoid());
    const float now = wm.newest().mTime.mNow;
    mOpponentMemory.complete(mLiveScene.mOpponents, now);
    mTeammateMemory.complete(mLiveScene.mTeammates, now);
    planPath(mLiveScene);
}

Vector2f PathPlanner::waypointBeyond(const Vector2f& me, const Vector2f& first, const Vector2f& second) {
    Vector2f beyond;
    if (stretch(first, first - me, beyond))
        return beyond;
    // The robot stands on its first waypoint: beyond it along the way's next leg.
    if (stretch(first, second - first, beyond))
        return beyond;
    return first;
}

void PathPlanner::planPath(const Scene& scene) {
    if (math::isFinite(scene.mMyPos) && math::isFinite(scene.mTarget))
        setupBlocks(scene);
    else
        mBlocks.clear();
    planAmongBlocks(scene.mMyPos, scene.mTarget, scene.mDirection);
}

void PathPlanner::planAmongBlocks(const Vector2f& me, const Vector2f& target, float direction) {
    mNextPos = target;
    mNextDirection = wantedDirection(me, target, direction);
    mExpansionCount = 0;
    if (!math::isFinite(me) || !math::isFinite(target)) {
        // Nowhere to search from or to: straight for the target, or stay while it is unknown.
        if (!math::isFinite(target))
            mNextPos = me;
        return;
    }

    const std::list<State> path = findPath(me, target);
    if (path.size() < 2)
        return;
    const State& first = path.front();
    const State& second = *std::next(path.begin());
    const Vector2f leg = second.mPos - first.mPos;
    mNextDirection = math::atan2Deg(leg.y(), leg.x());
    mNextPos = waypointBeyond(me, first.mPos, second.mPos);
}

void PathPlanner::updateGoalBoxes(float bodyWidth) {
    if (bodyWidth == mGoalBoxBodyWidth && !mOwnGoalBox.empty())
        return;
    mGoalBoxBodyWidth = bodyWidth;
    const float m = 0.5f * bodyWidth + kClearance;
    const float line = kGoalLineX;
    const float back = kGoalBackX;
    const float half = kGoalHalfWidth;
    mOwnGoalBox = {Segment(Vector2f(-line + m, half), Vector2f(-back - m, half)),
                   Segment(Vector2f(-back, half + m), Vector2f(-back, -half - m)),
                   Segment(Vector2f(-back - m, -half), Vector2f(-line + m, -half))};
    // The own goal's box turned through the centre spot.
    mOppGoalBox.clear();
    for (const Segment& s : mOwnGoalBox)
        mOppGoalBox.emplace_back(-s.p1(), -s.p2());
}

PathPlanner::Segment PathPlanner::buildBlock(const Vector2f& q, float halfLength, float direction) {
    const Vector2f across(math::sinDeg(direction), -math::cosDeg(direction));
    return Segment(q + across * halfLength, q - across * halfLength);
}

void PathPlanner::setupBlocks(const Scene& scene) {
    mBlocks.clear();
    const float bodyWidth = asSize(scene.mBodyWidth);
    const float bodyHeight = asSize(scene.mBodyHeight);
    const float w = 0.5f * bodyWidth;
    const float m = w + kClearance;
    const float direction = wantedDirection(scene.mMyPos, scene.mTarget, scene.mDirection);
    updateGoalBoxes(bodyWidth);

    const float line = kGoalLineX;
    const float back = kGoalBackX;
    const float half = kGoalHalfWidth;
    const Segment way(scene.mTarget, scene.mMyPos);
    const auto crosses = [&way](const Vector2f& p1, const Vector2f& p2) {
        return Segment(p1, p2).isIntersect(way);
    };
    const auto addPosts = [&](const Vector2f(&posts)[4]) {
        for (const Vector2f& post : posts)
            mBlocks.push_back(buildBlock(post, m, direction));
    };

    if (crosses(Vector2f(-line, kGoalMouthReach), Vector2f(-line, -kGoalMouthReach)) ||
        crosses(Vector2f(-line, 0.0f), Vector2f(-back, 0.0f))) {
        mBlocks.insert(mBlocks.end(), mOwnGoalBox.begin(), mOwnGoalBox.end());
        const Vector2f posts[4] = {Vector2f(-line, half), Vector2f(-back, half), Vector2f(-back, -half),
                                   Vector2f(-line, -half)};
        addPosts(posts);
    }
    if (crosses(Vector2f(line, kGoalMouthReach), Vector2f(line, -kGoalMouthReach)) ||
        crosses(Vector2f(back, 0.0f), Vector2f(line, 0.0f))) {
        mBlocks.insert(mBlocks.end(), mOppGoalBox.begin(), mOppGoalBox.end());
        // On the ends of the box's sides, so a margin further out than the own goal's posts.
        const Vector2f posts[4] = {Vector2f(line - m, -half), Vector2f(back + m, -half),
                                   Vector2f(back + m, half), Vector2f(line - m, half)};
        addPosts(posts);
    }

    if (scene.mAvoidBall && math::isFinite(scene.mBallPos))
        mBlocks.push_back(
            buildBlock(scene.mBallPos, (w + kBallClearance + kBallRadius) * mBallScale, direction));

    // A player whose head is lower than kDownShare of the body height is down: lying, or sitting up
    // in a get-up; an opponent on its feet moves out of the way and is no obstacle. A robot walking
    // by one sitting up (its head 0.28 to 0.4 m up) knocked it over and fell with it in games,
    // where only heads below a quarter of the body height had counted. A player is placed where
    // its head is seen, and a lying one's body reaches up to a body's length from its head, either
    // way across the way: half a body's length either side of the head left the feet of a robot
    // lying across the way in the walker's path (walk-obstacle, lying: a body width plus -0.06 to
    // 0.05 m between the two bodies, where a body width plus half a body width, 0.1 m, is the least).
    const float downBelow = bodyHeight * kDownShare;
    const float lyingHalfLength = bodyHeight + m;
    for (const auto& [unum, p] : scene.mOpponents) {
        const Vector2f place(p.x(), p.y());
        if (math::isFinite(place) && p.z() < downBelow)
            mBlocks.push_back(buildBlock(place, lyingHalfLength, direction));
    }
    for (const auto& [unum, p] : scene.mTeammates) {
        const Vector2f place(p.x(), p.y());
        if (unum == scene.mMyUnum || !math::isFinite(place))
            continue;
        mBlocks.push_back(buildBlock(place, p.z() < downBelow ? lyingHalfLength : w + m, direction));
    }
}

bool PathPlanner::isBlocking(const Segment& b, const Vector2f& a, const Vector2f& t) {
    return b.isIntersect(Segment(a, t)) && !merelyTouches(b, a, t);
}

void PathPlanner::generatePossibleState(const State& a, const State& t, const State& g,
                                        std::vector<State>& successors, std::vector<State>& tried) const {
    const auto seen = [&t](const std::vector<State>& nodes) {
        for (const State& n : nodes)
            if (isSamePlace(n.mPos, t.mPos))
                return true;
        return false;
    };
    if (seen(successors) || seen(tried))
        return;

    const Segment way(a.mPos, t.mPos);
    const WayBox box(way);
    bool blocked = false;
    for (const Segment& b : mBlocks) {
        if (box.isApartFrom(b) || !b.isIntersect(way) || merelyTouches(b, a.mPos, t.mPos))
            continue;
        if (!blocked) {
            // Before the recursion, which may come back to this place through another segment.
            tried.push_back(t);
            blocked = true;
        }
        for (const Vector2f& end : {b.p1(), b.p2()}) {
            State n;
            n.mPos = end;
            n.mPathLength = a.mPathLength + (end - a.mPos).length();
            n.mGoalDistance = (end - g.mPos).length();
            generatePossibleState(a, n, g, successors, tried);
        }
    }
    if (!blocked)
        successors.push_back(t);
}

void PathPlanner::setBlocks(const std::vector<Segment>& blocks) {
    mBlocks.clear();
    for (const Segment& b : blocks)
        if (math::isFinite(b.p1()) && math::isFinite(b.p2()))
            mBlocks.push_back(b);
}

std::list<PathPlanner::State> PathPlanner::findPath(const Vector2f& from, const Vector2f& to) {
    mExpansionCount = 0;
    // The search orders its nodes by cost and place, which NaN would leave without an order.
    if (!math::isFinite(from) || !math::isFinite(to))
        return {};
    const float distance = (to - from).length();
    State start;
    start.mPos = from;
    start.mParentPos = from;
    start.mGoalDistance = distance;
    // The goal carries the straight distance as its way so far: once any expanded node sees it,
    // it is the cheapest node of the open set and ends the search in the next pass.
    State goal;
    goal.mPos = to;
    goal.mParentPos = to;
    goal.mPathLength = distance;
    return AStar<State>(
        start, goal,
        [this](const State& a, const State& t, const State& g, std::vector<State>& successors,
               std::vector<State>& tried) { generatePossibleState(a, t, g, successors, tried); },
        kAStarMaxExpansions, &mExpansionCount);
}

}  // namespace task
