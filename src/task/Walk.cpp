#include "task/Walk.h"

#include <cmath>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "core/CurrentHumanoid.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/MoveCoM.h"
#include "task/Step.h"
#include "task/StepGeometry.h"
#include "task/StrideHeading.h"
#include "task/WalkHeading.h"

namespace task {

namespace {

/** The opponent whose closeness makes the steps lift the foot lower, and how close, m. */
constexpr unsigned kQuickOpponent = 9;
constexpr float kQuickOpponentDistance = 0.5f;
/** A request is sideways when it is this many times wider than long, and shorter than kSidewaysBelow. */
constexpr float kSidewaysRatio = 3.0f;
constexpr float kSidewaysBelow = 3.0f;
/** A centre-of-mass shift before the first step lasts this many of the agent's cycles. */
constexpr float kBodyShiftCycles = 10.0f;

}  // namespace

float Walk::mWalkHeight = 0.35f;

// The player stands in the walk's own stance at walking height (the "squat" pose), so the two
// shifts only hold the first step back. walk-straight, 10 runs each on a loaded machine: with
// them 6 of 10 runs without a fall, 0.42 m/s and 9.4 s (median); without them 10 of 10, 0.44
// m/s and 8.9 s.
const bool Walk::kShiftBodyBeforeFirstStep = false;

Walk::Walk(const Vector2f& target, float direction, bool avoidBall, bool /*unused*/, bool stepFlag,
           const Vector3f& tolerance, int originMode, bool started, bool turnOnSpot, Task* parent)
    : Task(-1, parent),
      mTarget(target),
      mDirection(direction),
      mTolerance(tolerance),
      mStarted(started),
      mAvoidBall(avoidBall),
      mOriginMode(originMode),
      mTurnOnSpot(turnOnSpot),
      mStepFlag(stepFlag) {}

bool Walk::isDone() const {
    return mStarted && mSubTaskList.empty();
}

bool Walk::revise(ConstTaskPtr task) {
    const auto walk = boost::dynamic_pointer_cast<const Walk>(task);
    if (!walk)
        return false;
    mTarget = walk->mTarget;
    mDirection = walk->mDirection;
    mTolerance = walk->mTolerance;
    mAvoidBall = walk->mAvoidBall;
    return true;
}

Walk::Vector2f Walk::calMyOrigin2D() const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (model && (mOriginMode == 1 || mOriginMode == -1)) {
        const bool left = mOriginMode == 1;
        const Vector3f support =
            (left ? wm.getLeftFootTrans() : wm.getRightFootTrans()).transform(model->getFootSupportBias(left));
        return Vector2f(support.x(), support.y());
    }
    return Vector2f(wm.mMyPos.x(), wm.mMyPos.y());
}

void Walk::updateSubTaskList() {
    // The running step, read before a finished one leaves the queue: the next step follows it.
    const auto previous = boost::dynamic_pointer_cast<const Step>(getFirstSubTask());
    const bool leftFoot = previous ? !previous->isLeft() : true;
    const float lastTurn = previous ? previous->getTurn() : 0.0f;
    if (previous)
        mLastStepSize = previous->getSize();

    Task::updateSubTaskList();
    if (!isSubTaskOfAllLessThanTwo())
        return;

    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (!mStarted) {
        mStarted = true;
        if (kShiftBodyBeforeFirstStep) {
            const float duration = kBodyShiftCycles * StepGeometry::kCycle *
                                   static_cast<float>(StepGeometry::cyclesPerStep(wm.getAverageStepTime()));
            for (int i = 0; i < 2; ++i)
                append(boost::make_shared<MoveCoM>(Vector3f(0, 0, mWalkHeight), duration, this));
        }
    }

    const Vector2f origin = calMyOrigin2D();
    const float headingError = math::normalizeAngle(mDirection - wm.mMyBodyDirection);
    if (WalkHeading::isArrived(mTarget - origin, headingError, mLastStepSize, lastTurn, mTolerance))
        return;

    mPlanner.planPath(mTarget, mDirection, mAvoidBall);
    mNextPos = mPlanner.getNextPos();
    mNextDirection = mPlanner.getNextDirection();

    // Striding, the body yaws to and fro with every step: plan from the direction over the stride.
    const float bodyDirection = mStrideHeading.update(wm.mMyBodyDirection, previous ? previous->getSize() : Vector2f());
    const Vector2f myPos(wm.mMyPos.x(), wm.mMyPos.y());
    const WalkHeading heading = WalkHeading::decide(myPos, bodyDirection, mNextPos, mNextDirection, Step::mMaxDir,
                                                    Step::mMaxSize, leftFoot, mTurnOnSpot, mIsForward);
    mIsForward = heading.mForward;
    const Vector2f halfWay = heading.stepRequest(bodyDirection);
    // A turn on the spot asks for no move at all: that is not sideways.
    const bool sideways = std::fabs(halfWay.x()) > kSidewaysRatio * std::fabs(halfWay.y()) &&
                          2 * halfWay.length() < kSidewaysBelow;
    // Walking forward, slow down in time to stop on the target. Backward steps are shorter (at
    // most 0.18 m) and stop sooner; slowed the same way, a walk 2 m back with every step landing
    // as planned crept up to its target in more steps than it had taken without.
    const Vector2f reach = WalkHeading::withinReach(halfWay, heading.mTurn);
    const Vector2f request = mIsForward ? WalkHeading::withinStoppingDistance(
                                              reach, (mTarget - origin).length(),
                                              previous ? previous->getSize().length() : 0.0f, Step::mMaxSizeAcc.y())
                                        : reach;

    const auto opponent = wm.mOpponents.find(kQuickOpponent);
    const Vector3f opponentPos = opponent == wm.mOpponents.end() ? core::WorldModel::mIllegalPos : opponent->second;
    const bool opponentClose = std::hypot(opponentPos.x() - wm.mMyVisionPos.x(),
                                          opponentPos.y() - wm.mMyVisionPos.y()) < kQuickOpponentDistance;

    append(boost::make_shared<Step>(leftFoot, opponentClose, request, heading.mTurn, previous, mWalkHeight,
                                    mIsForward, mNextPos, heading.mTurnOnly, sideways, mStepFlag, this));
}

}  // namespace task
