/*
 * Plans a whole slow step in the constructor and leaves its running to the Task queue. The turn is
 * settled first, because the foot's shift, growth and limits depend on it; then the size is
 * bounded against the previous step and split into evenly spaced key poses. The final size and
 * turn are what the next step builds on.
 */
#include "task/StepSlow.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/StepGeometry.h"
#include "task/SwingFootSlow.h"

namespace task {

namespace {

using Vector2f = math::Vector2f;

/** A step that still carries the previous step turns at least this share of the wanted change. */
constexpr float kMinTurnShare = 0.5f;
/** A step shorter than this is small: it lifts the foot one half foot height, else kNormalLift of them. */
constexpr float kSmallStep = 0.03f;
constexpr float kSmallLift = 1.0f;
constexpr float kNormalLift = 1.8f;
/** The slow step's own duration, s, and the fewest key poses it takes. */
constexpr float kPeriod = 0.2f;
constexpr int kMinKeyPoses = 3;

}  // namespace

// The x limits are written for a right swing, where outward is positive: 0.05 m out, 0.03 m in.
// The constructor mirrors them for the left foot.
const Vector2f StepSlow::mMaxSize(0.05f, 0.05f);
const Vector2f StepSlow::mMinSize(-0.03f, -0.16f);
const Vector2f StepSlow::mMaxSizeAcc(0.02f, 0.07f);
const float StepSlow::mMaxDir = 50.0f;
const float StepSlow::mMaxDirAcc = 50.0f;
const float StepSlow::mMinDir = 0.0f;

// Copies the values, so a new step does not keep the old one alive.
StepSlow::Previous StepSlow::Previous::of(const ConstStepPtr& step) {
    Previous p;
    if (step) {
        p.mSize = step->mSize;
        p.mTurn = step->mTurn;
    }
    return p;
}

StepSlow::StepSlow(bool left, const Vector2f& request, float turn, const ConstStepPtr& previous, float bodyHeight,
                   Task* parent)
    : StepSlow(left, request, turn, Previous::of(previous), bodyHeight, parent) {}

StepSlow::StepSlow(bool left, const Vector2f& request, float turn, const Previous& previous, float bodyHeight,
                   Task* parent)
    : Task(-1, parent), mIsLeft(left) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    const float d = model ? model->getHalfFeetDistance() : 0.0f;
    const float h0 = model ? model->getHalfFootHeight() : 0.0f;
    const float sigma = left ? 1.0f : -1.0f;
    const Vector2f& ps = previous.mSize;
    const float pt = previous.mTurn;

    // Non-finite input is replaced here because std::clamp would let a NaN through to the key
    // poses.
    mSize = math::isFinite(request) ? request : Vector2f();
    const float wanted = std::isfinite(turn) ? turn : pt;

    const float turnLow = left ? mMinDir : -mMaxDir;
    const float turnHigh = left ? mMaxDir : -mMinDir;
    const float change = std::clamp(math::normalizeAngle(wanted - pt), -mMaxDirAcc, mMaxDirAcc);
    // The longer the previous step, the less of the change is taken: after 0.02 m the share is 1 -
    // 0.02 / 0.0707, about 0.72, so a left swing going from 0 to a wanted 40 degrees turns about
    // 29.
    const float share = std::max(1 - ps.length() / mMaxSize.length(), kMinTurnShare);
    mTurn = std::clamp(share * change + pt, turnLow, turnHigh);

    const float c = math::cosDeg(mTurn);
    const float xLow = left ? -mMaxSize.x() : mMinSize.x();
    const float xHigh = left ? -mMinSize.x() : mMaxSize.x();
    const float yLow = c * mMinSize.y();
    const float yHigh = c * mMaxSize.y();

    if (mSize.squareLength() > 1)
        mSize = mSize.normalized() * 2.0f;
    mSize += StepGeometry::turnCompensation(sigma, d, mTurn);
    // With no turn and a previous y of 0, a y of 0.2 grows only to 0.07; the limits below then cut
    // it to 0.05.
    const Vector2f grow(std::clamp(mSize.x() - ps.x(), -mMaxSizeAcc.x(), mMaxSizeAcc.x()) * c,
                        std::clamp(mSize.y() - ps.y(), -mMaxSizeAcc.y(), mMaxSizeAcc.y()) * c);
    mSize = ps + grow;

    const float maxLength = Vector2f(xHigh, c * mMaxSize.y()).length();
    bool small = false;
    // Shortens along the step's own direction before the axes are clamped singly, which can bend
    // it. A step cut here never counts as small.
    if (mSize.length() > maxLength)
        mSize = mSize.normalized() * maxLength;
    else
        small = mSize.length() < kSmallStep;
    mSize.y() = std::clamp(mSize.y(), yLow, yHigh);
    mSize.x() = std::clamp(mSize.x(), xLow, xHigh);
    mSizeChange = mSize - ps;

    const float lift = (small ? kSmallLift : kNormalLift) * h0;
    const float poseTime = StepGeometry::keyPoseTime(core::WorldModel::GetSingleton().getAverageStepTime());
    // A pose time of 0.04 s gives 5 poses; at 0.08 s the quotient 2.5 rounds up to 3, so the step
    // lasts 0.24 s.
    const int n = StepGeometry::keyPoseCount(kPeriod, poseTime, kMinKeyPoses);
    const float pitch = StepGeometry::toePitch(mSize.y(), poseTime);
    const Vector2f start = StepGeometry::startOffset(sigma, d, ps, pt);
    for (int i = 1; i <= n; ++i) {
        // The last share is exactly 1, so the row ends on mSize and mTurn. With pt 10, mTurn 20
        // and five poses the yaws are -4, 2, 8, 14 and 20.
        const float share_i = static_cast<float>(i) / static_cast<float>(n);
        append(boost::make_shared<SwingFootSlow>(mIsLeft, start + (mSize - start) * share_i,
                                                 StepGeometry::swingLift(i, n, lift), share_i * (pt + mTurn) - pt,
                                                 pitch, bodyHeight, poseTime, this));
    }
}

StepSlow::ActionPtr StepSlow::perform() {
    ActionPtr action = Task::perform();
    if (!action)
        action = boost::make_shared<action::JointAction>();
    return action;
}

bool StepSlow::isDone() const {
    return Task::isDone();
}

bool StepSlow::isTerminable() const {
    // An empty queue passes the count too; with more poses waiting, the contacts are not even
    // looked up.
    return mSubTaskList.size() < 2 && StepGeometry::bothFeetOnGround();
}

}  // namespace task
