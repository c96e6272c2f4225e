#include "task/Step.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/StepGeometry.h"
#include "task/SwingFoot.h"

namespace task {

namespace {

using Vector2f = math::Vector2f;

// The forward limit by how far the request points from straight ahead (body frame, degrees).
// Straight ahead it is no longer than the longest straight step (kStraightReach).
constexpr float kForwardLimit = 0.2f;
constexpr float kForwardLimitOblique = 0.16f;
constexpr float kForwardLimitStraight = 0.21f;
constexpr float kObliqueFrom = 45.0f;
constexpr float kStraightBelow = 30.0f;
/** Straight ahead in the body frame, where y points forward. */
constexpr float kAhead = 90.0f;

/** After a step longer than these (forward, backward) the turn limit drops to kLatchedMaxDir for good. */
constexpr float kLongForward = 0.2f;
constexpr float kLongBackward = -0.15f;
constexpr float kLatchedMaxDir = 40.0f;

/** A step that still carries a long previous step turns at least this share of the wanted change. */
constexpr float kMinTurnShare = 0.6f;

/**
 * A step turns at most kMaxTurn (degrees), and after a step longer than kLongStride (m) at most
 * kLongStrideMaxTurn, whatever the turn limits.
 */
constexpr float kMaxTurn = 20.0f;
constexpr float kLongStride = 0.15f;
constexpr float kLongStrideMaxTurn = 10.0f;

/** Below this turn (degrees), in this step and the previous one, the robot is not turning. */
constexpr float kNoTurn = 2.0f;
/** A sideways request: mostly across (beyond this share of the x limit) and hardly forward. */
constexpr float kSidewaysShare = 0.8f;
constexpr float kHardlyForward = 0.05f;
/** A sideways step may reach this far out. */
constexpr float kSidewaysReach = 0.14f;
/** A long straight request: hardly across. */
constexpr float kHardlyAcross = 0.05f;
/**
 * A long straight step may reach this far forward or back. The legs do not follow a longer one:
 * every full stride asks hips, knees and ankles beyond the servos' speed, so the robot covered
 * about 0.12 m per step whether 0.25 or 0.21 was planned (walk-straight, 40 and 10 runs: 0.46 and
 * 0.45 m/s), and the shorter plan swayed less: the torso's largest tilt while walking (10 degrees
 * of it the walk's forward lean) was 17 degrees in the median run and 20 in the tenth worst,
 * against 19 and 24, and 2 of the 40 runs at 0.25 fell. With the toe lowered toward the landing
 * (see the key poses) 0.25 still spun the torso by 33 and 52 degrees in 2 of 10 runs, 0.21 by no
 * more than 19 in 20.
 */
constexpr float kStraightReach = 0.21f;
/** Special requests keep this share of the previous step across them, and of its turn. */
constexpr float kCarryOver = 0.3f;

/** The longest step forward, and backward. */
constexpr float kMaxLengthForward = 0.2570992f;
constexpr float kMaxLengthBackward = 0.18027757f;
/** A step shorter than this is small: it lifts the foot less. */
constexpr float kSmallStep = 0.08f;
/** The lift of a small and of a normal step, in half foot heights. */
constexpr float kSmallLift = 0.7f;
constexpr float kNormalLift = 1.8f;
/** A low-lift step lifts this share. */
constexpr float kLowLiftShare = 0.7f;
/** The lift rises by at most this per step, m; it may fall at once. Only a previous lift above kLiftKnown counts. */
constexpr float kMaxLiftRise = 0.005f;
constexpr float kLiftKnown = 0.009f;

/** The step durations (long, normal), s: quick, walking forward, walking backward. */
constexpr float kQuickLong = 0.161f;
constexpr float kQuickNormal = 0.14f;
constexpr float kForwardLong = 0.253f;
constexpr float kForwardNormal = 0.22f;
constexpr float kBackwardLong = 0.23f;
constexpr float kBackwardNormal = 0.2f;
/** A quick step: hardly forward, and hardly changed. Near the ball within kQuickBallDistance. */
constexpr float kQuickForward = 0.05f;
constexpr float kQuickChange = 0.05f;
constexpr float kQuickBallDistance = 0.25f;
/** The duration changes by at most this per step, when the previous one lies in the known range. */
constexpr float kMaxPeriodChange = 0.04f;
constexpr float kPeriodKnownLow = 0.12f;
constexpr float kPeriodKnownHigh = 0.26f;

/** A big step: the swing foot goes out by more than these, or the raw turn beyond kBigTurn. */
constexpr float kBigOutwardChange = 0.04f;
constexpr float kBigOutward = 0.1f;
constexpr float kBigTurn = 35.0f;

/** A step queues at least this many key-pose slots. */
constexpr int kMinKeyPoses = 4;
/** A key pose lasts at least this, s. */
constexpr float kMinPoseTime = 0.04f;
/** Walking forward the foot lifts this much higher, and lands in the next step. */
constexpr float kForwardLiftFactor = 1.35f;

const Vector2f kStartMaxSize(0.1f, 0.16f);
constexpr float kStartMaxDir = 50.0f;

}  // namespace

Vector2f Step::mMaxSize = kStartMaxSize;
Vector2f Step::mMinSize(-0.03f, -0.17f);
Vector2f Step::mMaxSizeAcc(0.04f, 0.05f);
float Step::mMaxDir = kStartMaxDir;
float Step::mMaxDirAcc = 40.0f;
float Step::mMinDir = 0.0f;

void Step::resetLimits() {
    mMaxSize = kStartMaxSize;
    mMinSize = Vector2f(-0.03f, -0.17f);
    mMaxSizeAcc = Vector2f(0.04f, 0.05f);
    mMaxDir = kStartMaxDir;
    mMaxDirAcc = 40.0f;
    mMinDir = 0.0f;
}

Step::Previous Step::Previous::of(const ConstStepPtr& step) {
    Previous p;
    if (step) {
        p.mSize = step->mSize;
        p.mTurn = step->mTurn;
        p.mStepPeriod = step->mStepPeriod;
        p.mLiftHeight = step->mLiftHeight;
        p.mIsBigStep = step->mIsBigStep;
    }
    return p;
}

Step::Plan Step::plan(bool left, bool lowLift, const Vector2f& request, float turn, const Previous& previous,
                      bool forward, bool turnOnSpot, bool sideways, bool quickNearBall) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    const float d = model ? model->getHalfFeetDistance() : 0.0f;
    const float h0 = model ? model->getHalfFootHeight() : 0.0f;
    const float sigma = left ? 1.0f : -1.0f;
    const Vector2f& ps = previous.mSize;
    const float pt = previous.mTurn;
    const float ballDistance = std::hypot(wm.mBallPos.x() - wm.mMyVisionPos.x(), wm.mBallPos.y() - wm.mMyVisionPos.y());
    Plan plan;
    Vector2f& size = plan.mSize;
    float& stepTurn = plan.mTurn;

    // A request that is not a number asks for nothing: no move, the previous turn.
    const bool known = math::isFinite(request);
    const float wanted = std::isfinite(turn) ? turn : pt;

    // The forward limit: long for a request straight ahead (or past the ball), short for one far
    // off it. Both directions are in the body frame.
    mMaxSize.y() = kForwardLimit;
    const float offAhead = std::fabs(math::normalizeAngle(kAhead - (known ? request.angle() : 0.0f)));
    if (offAhead > kObliqueFrom)
        mMaxSize.y() = kForwardLimitOblique;
    else if (offAhead < kStraightBelow || wm.mMyVisionPos.x() > wm.mBallPos.x())
        mMaxSize.y() = kForwardLimitStraight;

    if (ps.y() > kLongForward || ps.y() < kLongBackward)
        mMaxDir = kLatchedMaxDir;

    size = known ? request : Vector2f();
    if (sideways)
        size.y() = 0;

    // A step turns only toward its own swing side, and the less the more the previous step carried.
    const float turnLow = left ? mMinDir : -mMaxDir;
    const float turnHigh = left ? mMaxDir : -mMinDir;
    const float change = std::clamp(math::normalizeAngle(wanted - pt), -mMaxDirAcc, mMaxDirAcc);
    const float share = std::max(1 - ps.length() / mMaxSize.length(), kMinTurnShare);
    const float rawTurn = share * change + pt;
    stepTurn = std::clamp(rawTurn, turnLow, turnHigh);
    // A swing foot that turns far twists the support foot on the ground, and the body spins on:
    // the monitor showed spins of 25 to 65 degrees within a quarter second after turns of 20 to 40
    // degrees, on the spot and (the worst) out of a long stride, where the support foot carries
    // the body's momentum. Most falls of walk-endurance followed such a spin.
    const float maxTurn = ps.length() > kLongStride ? kLongStrideMaxTurn : kMaxTurn;
    stepTurn = std::clamp(stepTurn, -maxTurn, maxTurn);

    const Vector2f compensation = StepGeometry::turnCompensation(sigma, d, stepTurn);
    const float c = math::cosDeg(stepTurn);
    float xLow = left ? -mMaxSize.x() : mMinSize.x();
    float xHigh = left ? -mMinSize.x() : mMaxSize.x();
    float yLow = c * mMinSize.y();
    float yHigh = c * mMaxSize.y();

    const bool turning = !(std::fabs(stepTurn) < kNoTurn && std::fabs(pt) < kNoTurn);
    if (!turning && std::fabs(size.x()) > kSidewaysShare * std::fabs(mMaxSize.x()) &&
        std::fabs(size.y()) < kHardlyForward) {
        size.y() = kCarryOver * ps.y();
        stepTurn = kCarryOver * pt;
        // Outward only: the swing foot's own side (a left foot reaches out to the left), so that
        // it never lands on the support foot.
        if (left)
            xLow = -kSidewaysReach;
        else
            xHigh = kSidewaysReach;
    } else if (!turning && std::fabs(size.y()) > std::fabs(mMaxSize.y()) && std::fabs(size.x()) < kHardlyAcross) {
        size.x() = kCarryOver * ps.x();
        stepTurn = kCarryOver * pt;
        yLow = -kStraightReach;
        yHigh = kStraightReach;
    }

    if (size.squareLength() > 1)
        size = size.normalized() * 2.0f;

    const float turnCos = math::cosDeg(stepTurn);
    size.x() += compensation.x();
    size.y() = (size.y() + compensation.y()) * turnCos;

    // Speed changes gradually.
    const Vector2f grow(std::clamp(size.x() - ps.x(), -mMaxSizeAcc.x(), mMaxSizeAcc.x()) * turnCos,
                        std::clamp(size.y() - ps.y(), -mMaxSizeAcc.y(), mMaxSizeAcc.y()) * turnCos);
    size = ps + grow;

    const float maxLength = forward ? kMaxLengthForward : kMaxLengthBackward;
    bool small = false;
    if (size.length() > maxLength)
        size = size.normalized() * maxLength;
    else
        small = size.length() < kSmallStep;
    size.y() = std::clamp(size.y(), yLow, yHigh);
    size.x() = std::clamp(size.x(), xLow, xHigh);
    plan.mSizeChange = size - ps;

    float lift = (small ? kSmallLift : kNormalLift) * h0;

    float longPeriod = kBackwardLong;
    float normalPeriod = kBackwardNormal;
    if ((size.y() <= kQuickForward && turnOnSpot) || (quickNearBall && ballDistance < kQuickBallDistance) ||
        (std::fabs(size.y()) < kQuickForward && plan.mSizeChange.length() < kQuickChange)) {
        longPeriod = kQuickLong;
        normalPeriod = kQuickNormal;
    } else if (forward) {
        longPeriod = kForwardLong;
        normalPeriod = kForwardNormal;
    }

    // Two big steps never follow each other.
    const Vector2f& grown = plan.mSizeChange;
    plan.mIsBigStep = !previous.mIsBigStep &&
                      ((!left && grown.x() > kBigOutwardChange) || (left && grown.x() < -kBigOutwardChange) ||
                       (left && rawTurn > kBigTurn) || (!left && rawTurn < -kBigTurn) ||
                       (!left && size.x() > kBigOutward) || (left && size.x() < -kBigOutward));
    float period = plan.mIsBigStep ? longPeriod : normalPeriod;

    if (lowLift)
        lift *= kLowLiftShare;
    const float pLift = previous.mLiftHeight;
    if (pLift > kLiftKnown)
        lift = pLift + std::clamp(lift - pLift, -1.0f, kMaxLiftRise);
    plan.mLiftHeight = lift;
    const float pPeriod = previous.mStepPeriod;
    if (pPeriod > kPeriodKnownLow && pPeriod < kPeriodKnownHigh)
        period = pPeriod + std::clamp(period - pPeriod, -kMaxPeriodChange, kMaxPeriodChange);
    plan.mStepPeriod = period;
    return plan;
}

Step::Step(bool left, bool lowLift, const Vector2f& request, float turn, const ConstStepPtr& previous,
           float bodyHeight, bool forward, const Vector2f& waypoint, bool turnOnSpot, bool sideways,
           bool quickNearBall, Task* parent)
    : Step(left, lowLift, request, turn, Previous::of(previous), bodyHeight, forward, waypoint, turnOnSpot, sideways,
           quickNearBall, parent) {}

Step::Step(bool left, bool lowLift, const Vector2f& request, float turn, const Previous& previous, float bodyHeight,
           bool forward, const Vector2f& /*waypoint*/, bool turnOnSpot, bool sideways, bool quickNearBall,
           Task* parent)
    : Task(-1, parent), mIsLeft(left) {
    const Plan planned = plan(left, lowLift, request, turn, previous, forward, turnOnSpot, sideways, quickNearBall);
    mIsBigStep = planned.mIsBigStep;
    mStepPeriod = planned.mStepPeriod;
    mLiftHeight = planned.mLiftHeight;
    mSize = planned.mSize;
    mSizeChange = planned.mSizeChange;
    mTurn = planned.mTurn;

    // The key poses: the foot on a straight line from where the previous step left it, turning
    // from -pt to mTurn, on a parabola in height. Walking forward the landing is left to the next
    // step, which starts from this foot as its support. Ahead of the support foot the toe is
    // raised, less the nearer the landing: a foot that came down with its toe up by the full
    // pitch had its ankle snap level within one key pose, at up to 2.5 times the servos' speed,
    // which slowed every joint of both legs in that cycle. Lowered on the way, the torso swayed
    // less and the walk got faster (walk-straight, 20 runs, no fall: the largest tilt 16 degrees
    // in the median run and 17 in the tenth worst, against 17 and 20; 0.49 m/s against 0.45,
    // and 0.45 once the walk slowed down in time for its target, 30 runs without a fall).
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    const float d = model ? model->getHalfFeetDistance() : 0.0f;
    const float pt = previous.mTurn;
    const float poseTime = StepGeometry::keyPoseTime(core::WorldModel::GetSingleton().getAverageStepTime());
    const int n = StepGeometry::keyPoseCount(mStepPeriod, poseTime, kMinKeyPoses);
    const float pitch = StepGeometry::toePitch(mSize.y(), poseTime);
    const float poseDuration = std::max(poseTime, kMinPoseTime);
    const Vector2f start = StepGeometry::startOffset(left ? 1.0f : -1.0f, d, previous.mSize, pt);
    const int last = forward ? n - 1 : n;
    const float liftFactor = forward ? kForwardLiftFactor : 1.0f;
    for (int i = 1; i <= last; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(n);
        append(boost::make_shared<SwingFoot>(mIsLeft, lowLift, start + (mSize - start) * share,
                                             StepGeometry::swingLift(i, n, mLiftHeight) * liftFactor,
                                             share * (pt + mTurn) - pt, pitch * (1 - share), bodyHeight,
                                             poseDuration, this));
    }
}

Step::ActionPtr Step::perform() {
    ActionPtr action = Task::perform();
    if (!action)
        action = boost::make_shared<action::JointAction>();
    return action;
}

bool Step::isDone() const {
    return Task::isDone();
}

bool Step::isTerminable() const {
    return mSubTaskList.size() < 2 && StepGeometry::bothFeetOnGround();
}

}  // namespace task
