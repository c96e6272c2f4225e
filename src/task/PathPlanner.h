#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <vector>

#include "lib/math/TSegment2.h"
#include "lib/math/TVector.h"
#include "task/PlayerMemory.h"

namespace core {
class WorldModel;
}
namespace robot::humanoid {
class Humanoid;
}

namespace task {

/**
 * The way planner of the walks. Before every step a walk plans, it models the goal boxes, the
 * ball and the players as straight segments (mBlocks), searches the shortest way among them from
 * the robot's place on the ground to the walk's target (A* over the segments' end points: from a
 * node it aims straight at the goal, and where a segment is in the way it tries that segment's
 * end points instead), and leaves the walk the next waypoint mNextPos and the direction to hold
 * there, mNextDirection.
 *
 * Each walk owns one planner; the two walks differ only in the clearance kept around the ball
 * (the ball scale). The planner reads the world through a Scene of plain values, so it plans the
 * same without a live world model. Think thread only.
 */
class PathPlanner {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using Segment = math::TSegment2<float>;
    /** Players by uniform number: x, y on the field and z the height at which they are seen. */
    using PlayerMap = std::map<unsigned, Vector3f>;

    /** A node of the search: a place and how the way reached it. A plain value. */
    struct State {
        /** The place, field frame, metres. */
        Vector2f mPos;
        /** The place of the node this one was reached from; set by the search. */
        Vector2f mParentPos;
        /** The length of the way from the start to here. */
        float mPathLength = 0;
        /** The straight distance from here to the goal. */
        float mGoalDistance = 0;
    };

    /** What one planning looks at. Field frame, metres, degrees. */
    struct Scene {
        /** The robot's place on the ground. */
        Vector2f mMyPos;
        Vector2f mTarget;
        /** The body direction wanted at the target; the obstacle segments lie across it. */
        float mDirection = 0;
        /** The ball is an obstacle. */
        bool mAvoidBall = false;
        Vector2f mBallPos;
        PlayerMap mOpponents;
        /** The team-mates; the entry of mMyUnum is the robot itself and never an obstacle. */
        PlayerMap mTeammates;
        unsigned mMyUnum = 0;
        /** Shoulder width plus arm, of the robot model. */
        float mBodyWidth = 0;
        float mBodyHeight = 0;
    };

    /** The ball scale of the walk: it keeps a fifth more room around the ball than the slow walk. */
    static constexpr float kWalkBallScale = 1.2f;
    static constexpr float kSlowWalkBallScale = 1.0f;

    /**
     * ballScale multiplies the half length of the ball's segment (half the body width, plus a
     * clearance, plus the ball's radius).
     */
    explicit PathPlanner(float ballScale);

    /**
     * Fills the world's part of scene: own place, ball, players, own uniform number (from the
     * game state) and the body size of humanoid (0 when there is none). Target, direction and
     * the avoid-ball flag stay as they are. Refills the player maps in place.
     */
    static void readWorld(Scene& scene, const core::WorldModel& wm,
                          const robot::humanoid::Humanoid* humanoid);

    /**
     * Plans in the world model's world with the current robot model. Players the camera has
     * lost sight of count where they were last seen for a while (PlayerMemory).
     */
    void planPath(const Vector2f& target, float direction, bool avoidBall);

    /** setupBlocks, then planAmongBlocks from the scene's own place to its target. */
    void planPath(const Scene& scene);

    /**
     * Sets mNextPos and mNextDirection for a way from me to target among mBlocks: the target and
     * direction when the way is free, else a point 1 m beyond the first waypoint on the robot's
     * line through it (waypointBeyond) and the direction of the way's next leg. When the target
     * cannot be reached the way leads to the node expanded last; a way of fewer than two nodes
     * there leaves the target and direction as they are. A target or an own place that is not finite gives no
     * search: the robot heads straight for the target, or stays where it is while the target is unknown. A
     * direction that is not finite is taken as the direction from the robot to the target (0 when it has
     * none).
     */
    void planAmongBlocks(const Vector2f& me, const Vector2f& target, float direction);

    /**
     * Refills mBlocks with the segments of the scene: each goal's box and posts when the straight
     * way runs into that goal, the ball when it is to be avoided, opponents down (head below 0.7 of
     * the body height: lying or sitting up), and team-mates other than the robot itself. Obstacles
     * at places that are not finite are left out; a body size that is not finite or not positive
     * counts as 0.
     */
    void setupBlocks(const Scene& scene);

    /**
     * Sets the segments that planAmongBlocks and findPath plan among, in place of a scene's;
     * segments with an end point that is not finite are left out.
     */
    void setBlocks(const std::vector<Segment>& blocks);

    /**
     * The segment of half length halfLength through q across the direction (degrees): from
     * q + L·(sin, -cos) to q + L·(-sin, cos).
     */
    static Segment buildBlock(const Vector2f& q, float halfLength, float direction);

    /**
     * Adds to successors the nodes reachable straight from a on the way to t (g is the goal):
     * t itself when no segment of mBlocks is in the way, else, recursively, the reachable end
     * points of the segments that are. A t that was tried before (blocked from a) or already is a
     * successor adds nothing; a blocked t goes into tried before its segments' end points are
     * tried, so the recursion meets every place at most once.
     */
    void generatePossibleState(const State& a, const State& t, const State& g, std::vector<State>& successors,
                               std::vector<State>& tried) const;

    /**
     * The way from one place to another among mBlocks, without the start: ending with the goal
     * when it is reachable, else with the node expanded last. Empty when the places are one, or
     * when either is not finite.
     */
    std::list<State> findPath(const Vector2f& from, const Vector2f& to);

    /**
     * True when segment b is in the way from a to t: it crosses the straight way, and the way
     * does not merely touch it at one of the way's own ends (one end of the way on one end point
     * of b and the other end not on b's other end point). A way from one end point of b to the
     * other is in the way.
     */
    static bool isBlocking(const Segment& b, const Vector2f& a, const Vector2f& t);

    /**
     * The point the walk heads for when its way bends at first: 1 m beyond first on the line from
     * me through it, so the robot keeps its pace up to the bend. When me stands on first that line
     * has no direction and the point lies 1 m along the next leg, toward second; first itself when
     * neither gives a direction.
     */
    static Vector2f waypointBeyond(const Vector2f& me, const Vector2f& first, const Vector2f& second);

    const Vector2f& getNextPos() const { return mNextPos; }
    float getNextDirection() const { return mNextDirection; }
    /** The segments of the last planning. */
    const std::vector<Segment>& getBlocks() const { return mBlocks; }
    /** The number of nodes the last search expanded. */
    std::size_t getExpansionCount() const { return mExpansionCount; }

private:
    /** Rebuilds the three box segments of each goal when the body width differs from theirs. */
    void updateGoalBoxes(float bodyWidth);

    float mBallScale;
    Vector2f mNextPos;
    float mNextDirection = 0;
    std::vector<Segment> mBlocks;
    std::size_t mExpansionCount = 0;

    /** The box segments depend only on the body width; kept for the width they were built for. */
    float mGoalBoxBodyWidth = -1;
    std::vector<Segment> mOwnGoalBox;
    std::vector<Segment> mOppGoalBox;

    /** The scene of the live planning, refilled in place. */
    Scene mLiveScene;
    PlayerMemory mOpponentMemory;
    PlayerMemory mTeammateMemory;
};

}  // namespace task
