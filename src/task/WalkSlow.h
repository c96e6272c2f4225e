#pragma once

#include "lib/math/TVector.h"
#include "task/PathPlanner.h"
#include "task/Task.h"

namespace task {

/**
 * The careful twin of Walk: plans the same way around the same obstacles (with less room around
 * the ball) but queues StepSlow steps, arrives within a fixed, looser tolerance measured at the
 * robot's ground position, settles the body at walking height with two centre-of-mass shifts
 * before its first step, and cuts off its queue as soon as it has arrived. The player builds one
 * and hands later goals to it through revise. Field frame, metres and degrees. Owned by the
 * player's root task queue; think thread only.
 */
class WalkSlow : public Task {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using State = PathPlanner::State;

    /** The torso's height over the ground while walking slowly, m. */
    static float mWalkHeight;

    /** target and direction: where to stand and which way to face; avoidBall: the ball is an obstacle. */
    WalkSlow(const Vector2f& target, float direction, bool avoidBall, Task* parent);

    /** Done once it has planned and nothing is queued any more. */
    bool isDone() const override;

    /** Takes target, direction, tolerance and avoid-ball flag of a newer slow walk; false for any other task. */
    bool revise(ConstTaskPtr task) override;

    /** The planning of the cycle: see the class comment. */
    void updateSubTaskList() override;

    const Vector2f& getTarget() const { return mTarget; }
    float getDirection() const { return mDirection; }
    const Vector3f& getTolerance() const { return mTolerance; }
    bool isStarted() const { return mStarted; }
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
    bool mStarted = false;
    bool mAvoidBall;
    PathPlanner mPlanner{PathPlanner::kSlowWalkBallScale};
};

}  // namespace task
