#include "task/WalkSlow.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/MoveCoM.h"
#include "task/StepGeometry.h"
#include "task/StepSlow.h"
#include "task/WalkHeading.h"

namespace task {

namespace {

/**
 * The slow walk arrives within this, x and y in metres and the angle in degrees, by its own
 * belief. 0.03 m on each axis allows 0.042 m off, and the belief strays by a centimetre or two
 * more: walk-slow (10 runs) missed 0.03 m in 3 runs with 0.03 (worst 0.054 m, 3 degrees off at
 * worst); with 0.02 m and 2 degrees the worst was 0.020 m, and 3.5 degrees in one run.
 */
const math::Vector3f kTolerance(0.02f, 0.02f, 2.0f);
/** A centre-of-mass shift before the first step lasts this many of the agent's cycles. */
constexpr float kBodyShiftCycles = 10.0f;

}  // namespace

float WalkSlow::mWalkHeight = 0.35f;

WalkSlow::WalkSlow(const Vector2f& target, float direction, bool avoidBall, Task* parent)
    : Task(-1, parent), mTarget(target), mDirection(direction), mTolerance(kTolerance), mAvoidBall(avoidBall) {}

bool WalkSlow::isDone() const {
    return mStarted && mSubTaskList.empty();
}

bool WalkSlow::revise(ConstTaskPtr task) {
    const auto walk = boost::dynamic_pointer_cast<const WalkSlow>(task);
    if (!walk)
        return false;
    mTarget = walk->mTarget;
    mDirection = walk->mDirection;
    mTolerance = walk->mTolerance;
    mAvoidBall = walk->mAvoidBall;
    return true;
}

void WalkSlow::updateSubTaskList() {
    Task::updateSubTaskList();
    if (!isSubTaskOfAllLessThanTwo())
        return;

    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (!mStarted) {
        const float duration = kBodyShiftCycles * StepGeometry::kCycle *
                               static_cast<float>(StepGeometry::cyclesPerStep(wm.getAverageStepTime()));
        for (int i = 0; i < 2; ++i)
            append(boost::make_shared<MoveCoM>(Vector3f(0, 0, mWalkHeight), duration, this));
        mStarted = true;
    }

    const Vector2f myPos(wm.mMyPos.x(), wm.mMyPos.y());
    const float headingError = math::normalizeAngle(mDirection - wm.mMyBodyDirection);

    // The running step, read after a finished one has left the queue.
    const auto previous = boost::dynamic_pointer_cast<const StepSlow>(getFirstSubTask());
    const bool leftFoot = previous ? !previous->isLeft() : true;
    const float lastTurn = previous ? previous->getTurn() : 0.0f;
    if (previous)
        mLastStepSize = previous->getSize();

    if (WalkHeading::isArrived(mTarget - myPos, headingError, mLastStepSize, lastTurn, mTolerance)) {
        clear();
        return;
    }

    mPlanner.planPath(mTarget, mDirection, mAvoidBall);
    mNextPos = mPlanner.getNextPos();
    mNextDirection = mPlanner.getNextDirection();

    const WalkHeading heading =
        WalkHeading::decide(myPos, wm.mMyBodyDirection, mNextPos, mNextDirection, StepSlow::mMaxDir,
                            StepSlow::mMaxSize, leftFoot, false, true);
    append(boost::make_shared<StepSlow>(leftFoot, heading.stepRequest(wm.mMyBodyDirection), heading.mTurn, previous,
                                        mWalkHeight, this));
}

}  // namespace task
