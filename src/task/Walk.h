#pragma once

#include "lib/math/TVector.h"
#include "task/PathPlanner.h"
#include "task/StrideHeading.h"
#include "task/Task.h"

namespace task {

/**
 * Walks the robot to a target place with a wanted body direction. An inner task: it moves no
 * joint itself but queues one Step at a time, each planned afresh from the world model when
 * nothing is queued behind the running step. Before every step it plans the way around the goal
 * boxes, the ball and lying or team-mate players (PathPlanner), aims the step at the first
 * waypoint and decides whether to walk forward, walk backward, turn on the spot or turn while
 * moving (WalkHeading), from the body direction over the stride while it strides (StrideHeading).
 * It stops planning when the robot stands within the tolerance of the target and the last step
 * was small, and is done when that last step has finished.
 *
 * The player builds one walk and hands later goals to it through revise. Field frame, metres and
 * degrees. Owned by the player's root task queue; think thread only.
 */
class Walk : public Task {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using State = PathPlanner::State;

    /** The torso's height over the ground while walking, m. */
    static float mWalkHeight;

    /**
     * Whether a walk settles the body at walking height with two centre-of-mass shifts before
     * its first step (the slow walk always does).
     */
    static const bool kShiftBodyBeforeFirstStep;

    /**
     * target and direction: where to stand and which way to face. avoidBall: the ball is an
     * obstacle. The fourth flag is not used. stepFlag: every step is quick while the ball
     * is close. tolerance: x, y in metres and the angle in degrees within which the walk has
     * arrived. originMode: the point that must arrive: 1 the left foot's support point, -1 the
     * right one's, anything else the robot's ground position. started: begin as if a step had
     * been planned already. turnOnSpot: turn on the spot instead of walking toward a waypoint
     * that has to be faced.
     */
    Walk(const Vector2f& target, float direction, bool avoidBall, bool unused, bool stepFlag, const Vector3f& tolerance,
         int originMode, bool started, bool turnOnSpot, Task* parent);

    /** Done once it has planned and nothing is queued any more. */
    bool isDone() const override;

    /** Takes target, direction, tolerance and avoid-ball flag of a newer walk; false for any other task. */
    bool revise(ConstTaskPtr task) override;

    /** The planning of the cycle: see the class comment. */
    void updateSubTaskList() override;

    /** The point that must arrive, by the origin mode (field frame, x and y). */
    Vector2f calMyOrigin2D() const;

    const Vector2f& getTarget() const { return mTarget; }
    float getDirection() const { return mDirection; }
    const Vector3f& getTolerance() const { return mTolerance; }
    bool isAvoidBall() const { return mAvoidBall; }
    bool isStarted() const { return mStarted; }
    bool isForward() const { return mIsForward; }
    const Vector2f& getNextPos() const { return mNextPos; }
    float getNextDirection() const { return mNextDirection; }
    const PathPlanner& getPlanner() const { return mPlanner; }

private:
    Vector2f mTarget;
    float mDirection;
    Vector2f mLastStepSize;
    Vector2f mNextPos;
    float mNextDirection = 0;
    Vector3f mTolerance;
    bool mStarted;
    bool mAvoidBall;
    bool mIsForward = true;
    int mOriginMode;
    bool mTurnOnSpot;
    bool mStepFlag;
    PathPlanner mPlanner{PathPlanner::kWalkBallScale};
    StrideHeading mStrideHeading;
};

}  // namespace task
