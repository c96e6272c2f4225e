#include "soccer/SavePrediction.h"

#include <cmath>
#include <numeric>

#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "lib/math/TLine2.h"

namespace soccer {

namespace {

/** A ball slower than this has no path to meet. */
constexpr float kStillBall = 0.01f;
/**
 * The sine of the smallest angle between the ball's path and the keeper's front line at which
 * they are taken to cross: shallower, the crossing point lies metres away and means nothing.
 */
constexpr float kMinCrossingSine = 0.0175f;  // one degree

/** A direction in [0, 360). */
float fullTurnDeg(float y, float x) {
    const float a = math::atan2Deg(y, x);
    return a < 0 ? a + 360.0f : a;
}

/** The keeper's front line: this far ahead of its feet' middle, beyond half the foot. */
constexpr float kFrontLineMargin = 0.072f;

}  // namespace

math::Vector3f SavePrediction::predictBall(const core::WorldModel& wm, int n) {
    math::Vector3f pos = wm.mBallPos;
    math::Vector3f vel = wm.mBallVel;
    for (int i = 0; i < n; ++i)
        wm.predictBall(pos, vel);
    return pos;
}

bool SavePrediction::isBallWillInAfterNSteps(const core::WorldModel& wm, int n) {
    return mWillIn.vote(wm.newest().mTime.mNow, [&] { return predictBall(wm, n).x() <= -9.0f; });
}

bool SavePrediction::isBallWillCrossMeAfterNStps(const core::WorldModel& wm, int n, float footLength) {
    return mWillCross.vote(wm.newest().mTime.mNow, [&] {
        const float h = reachBand(footLength);
        const float y0 = wm.getPosToBone(wm.mBallPos).y();
        const float yN = wm.getPosToBone(predictBall(wm, n)).y();
        return (y0 > h && yN < h) || (y0 < -h && yN > -h);
    });
}

task::Direction SavePrediction::sideOf(float lateral) {
    if (lateral < -kSideReach)
        return task::DIR_LEFT;
    if (lateral > kSideReach)
        return task::DIR_RIGHT;
    return task::DIR_NULL;
}

task::Direction SavePrediction::calFallDirection(const core::WorldModel& wm, int n, float footLength) {
    if (!isBallWillCrossMeAfterNStps(wm, n, footLength) || !wm.isBallToOurGoal())
        return task::DIR_NULL;
    const float facing = wm.mMyBodyDirection;
    const math::Vector2f ahead(math::cosDeg(facing), math::sinDeg(facing));
    const math::Vector2f vel(wm.mBallVel.x(), wm.mBallVel.y());
    const float speed = vel.length();
    if (!(speed >= kStillBall) || std::fabs(vel.dot(ahead)) < kMinCrossingSine * speed)
        return task::DIR_NULL;
    const math::Vector2f me(wm.mMyPos.x(), wm.mMyPos.y());
    const math::Vector2f front = me + ahead * (footLength / 2 + kFrontLineMargin);
    const math::TLine2<float> frontLine(front, facing + 90.0f);
    const math::Vector2f ball(wm.mBallPos.x(), wm.mBallPos.y());
    const math::TLine2<float> path(ball, math::atan2Deg(vel.y(), vel.x()));
    math::Vector2f crossing;
    if (!frontLine.calIntersection(path, crossing))
        return task::DIR_NULL;
    const float lateral = wm.getPosToBone(math::Vector3f(crossing.x(), crossing.y(), kBallRadius)).x();
    return sideOf(lateral);
}

bool SavePrediction::isGoal(const core::WorldModel& wm, float footLength) {
    const math::Vector2f ball(wm.mBallPos.x(), wm.mBallPos.y());
    const math::Vector2f toUpper = math::Vector2f(-9.0f, 1.05f) - ball;
    const math::Vector2f toLower = math::Vector2f(-9.0f, -1.05f) - ball;
    // The sector from the upper post's direction counter-clockwise to the lower one's: the goal
    // mouth as seen from a ball in front of it.
    const float from = fullTurnDeg(toUpper.y(), toUpper.x());
    const float to = fullTurnDeg(toLower.y(), toLower.x());
    const float motion = fullTurnDeg(wm.mBallVel.y(), wm.mBallVel.x());
    const bool towardGoal = from < to ? (from < motion && motion < to) : (motion > from || motion < to);
    const bool within = wm.getPosToBone(predictBall(wm, 65)).y() < footLength / 2 + kBallRadius;
    for (int i = FiveCycleVote::kCycles - 1; i > 0; --i)
        mGoalVerdicts[i] = mGoalVerdicts[i - 1];
    mGoalVerdicts[0] = towardGoal && within;
    const int newest = std::accumulate(mGoalVerdicts.begin(), mGoalVerdicts.end() - 1, 0);
    const int oldest = mGoalVerdicts.back() ? 1 : 0;
    return wm.getPosToBone(wm.mBallPos).y() > reachBand(footLength) && newest - oldest > 1;
}

task::Direction SavePrediction::calFallDirection(const core::WorldModel& wm, float footLength) {
    const math::Vector3f ball = wm.getPosToBone(wm.mBallPos);
    const math::Vector3f last = mHasLastTorsoBall ? mLastTorsoBall : ball;
    mLastTorsoBall = ball;
    mHasLastTorsoBall = true;
    if (!isGoal(wm, footLength))
        return task::DIR_NULL;
    const float dy = ball.y() - last.y();
    if (std::fabs(dy) < 1e-4f)
        return task::DIR_NULL;
    const float edge = footLength / 2 + kBallRadius;
    const float x = ball.x() + (edge - ball.y()) * (ball.x() - last.x()) / dy;
    return sideOf(x);
}

}  // namespace soccer
