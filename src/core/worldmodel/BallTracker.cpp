/*
 * Keeps the ball state up to date from what the camera sees. updateBall turns the local ball
 * position into a field position, rejects implausible ones, and then either restarts the state at
 * the measurement or blends prediction and measurement in one filter per axis. From the result it
 * derives the intercept time, the stop position and the running mean. Without a usable sighting it
 * returns early and leaves the state as it was, with no prediction step.
 */
#include "core/worldmodel/BallTracker.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/worldmodel/BallModel.h"

namespace core {

namespace {

/** How many skipped readings are reported one by one before the reports stop. */
constexpr unsigned kMaxReportedRejections = 5;

/** Above this squared speed (50 m/s) a measured velocity is noise from a jump, not motion. */
constexpr float kMaxMeasuredSpeedSquared = 2500.0f;
/** A horizontal velocity error above 4 m/s (squared 16) means the ball jumped: reset. */
constexpr float kResetVelocityErrorSquared = 16.0f;

using Column = ExtenedKalmanFilter<float>::Column;
using Matrix = ExtenedKalmanFilter<float>::Matrix;

Matrix diagonal(float a, float b) {
    Matrix m;
    m(0, 0) = a;
    m(1, 1) = b;
    return m;
}

// Velocity comes first and position second, in the filter input as in its state; updateBall relies
// on this order when it reads the result back.
Column column(float velocity, float position) {
    Column c;
    c(0, 0) = velocity;
    c(1, 0) = position;
    return c;
}

/** The covariance after a reset and the measurement-noise gain: the vertical axis is noisier. */
Matrix horizontalNoise() {
    return diagonal(50.0f, 1.0f);
}
Matrix verticalNoise() {
    return diagonal(500.0f, 10.0f);
}

bool isFiniteState(const BallState& ball) {
    return math::isFinite(ball.mBallPos) && math::isFinite(ball.mBallVel) && ball.mBallFilterX.isFinite() &&
           ball.mBallFilterY.isFinite() && ball.mBallFilterZ.isFinite();
}

}  // namespace

bool BallTracker::isPlausiblePosition(const Vector3f& pos) {
    return math::isFinite(pos) && std::fabs(pos.x()) <= kMaxAbsX && std::fabs(pos.y()) <= kMaxAbsY &&
           std::fabs(pos.z()) <= kMaxAbsZ;
}

// Sets position, velocity and the filters together, so that the filters do not carry on from the
// state before the jump.
void BallTracker::resetBall(const Vector3f& measured, const Vector3f& velocity, BallState& ball) {
    ball.mBallPos = measured;
    ball.mBallVel = velocity;
    ball.mBallFilterX.mP = horizontalNoise();
    ball.mBallFilterY.mP = horizontalNoise();
    ball.mBallFilterZ.mP = verticalNoise();
    ball.mBallFilterX.mX = column(velocity.x(), measured.x());
    ball.mBallFilterY.mX = column(velocity.y(), measured.y());
    ball.mBallFilterZ.mX = column(velocity.z(), measured.z());
}

void BallTracker::reportRejected(const Vector3f& measured) {
    ++mRejectedReadings;
    if (mRejectedReadings <= kMaxReportedRejections)
        std::cerr << "[Ball] skips a ball seen at (" << measured.x() << ", " << measured.y() << ", "
                  << measured.z() << ")\n";
    if (mRejectedReadings == kMaxReportedRejections)
        std::cerr << "[Ball] further skipped balls are not reported\n";
}

void BallTracker::updateBall(const perception::Vision* vision, const Matrix3f& rotation,
                             const Vector3f& visionPos, const Vector3f& myPos, int updateCount,
                             BallState& ball) {
    if (!vision || !vision->canISeeBall())
        return;
    // A ball entry without a complete polar reading has no local position: it says nothing
    // about where the ball is.
    const auto local = vision->mObjectRelPos.find(perception::Vision::B);
    if (local == vision->mObjectRelPos.end())
        return;
    const Vector3f measured = rotation * local->second + visionPos;
    if (!isPlausiblePosition(measured)) {
        reportRejected(measured);
        return;
    }

    const Vector3f previous = ball.mBallPos;
    // canISeeBall has confirmed the key, so at() finds it. The polar reading is stored only after
    // the position has passed the plausibility check.
    ball.mBallPolar = vision->mObjectPol.at(perception::Vision::B);
    // The factor 50 is one over the 0.02 s cycle, so the ball is taken to have moved for one
    // cycle: a shift of 0.1 m counts as 5 m/s.
    const Vector3f measuredVel = (measured - previous) * 50.0f;

    Vector3f predictedPos = ball.mBallPos;
    Vector3f predictedVel = ball.mBallVel;
    BallModel::predictBall(predictedPos, predictedVel);

    // Height is left out of the jump test. Errors of 3 m/s in both x and y give 18, above 16, and
    // cause a reset.
    const float dvx = measuredVel.x() - predictedVel.x();
    const float dvy = measuredVel.y() - predictedVel.y();
    if (!isFiniteState(ball)) {
        // Nothing of a broken state is worth keeping: start again where the ball is seen.
        resetBall(measured, Vector3f(), ball);
    } else if (dvx * dvx + dvy * dvy > kResetVelocityErrorSquared) {
        // A jump of 0.5 m in one cycle means 25 m/s and is kept as the new velocity; 1.2 m means
        // 60 m/s and is discarded.
        resetBall(measured, measuredVel.squareLength() > kMaxMeasuredSpeedSquared ? Vector3f() : measuredVel,
                  ball);
    } else {
        ball.mBallPos = predictedPos;
        ball.mBallVel = predictedVel;
        ExtenedKalmanFilter<float>* const filters[3] = {&ball.mBallFilterX, &ball.mBallFilterY,
                                                        &ball.mBallFilterZ};
        for (std::size_t k = 0; k < 3; ++k) {
            ExtenedKalmanFilter<float>& filter = *filters[k];
            // mG and mV are set anew for each update, and the velocity entry of mG grows with the
            // predicted speed along that axis.
            filter.mG = diagonal(std::fabs(predictedVel[k]), 0.0f);
            filter.mV = k < 2 ? horizontalNoise() : verticalNoise();
            const Column& state =
                filter.update(column(predictedVel[k], predictedPos[k]), column(measuredVel[k], measured[k]));
            ball.mBallVel[k] = state(0, 0);
            ball.mBallPos[k] = state(1, 0);
        }
        // The filter step itself can produce values that are not finite, so the state is checked
        // again before anything is derived from it.
        if (!isFiniteState(ball))
            resetBall(measured, Vector3f(), ball);
    }
    ball.mBallPos.z() = std::max(ball.mBallPos.z(), BallModel::kMinHeight);

    // Copies are used because the intercept prediction moves its arguments forward. The stop
    // prediction then continues from where that left the ball, so the order of the two calls
    // matters.
    Vector3f pos = ball.mBallPos;
    Vector3f vel = ball.mBallVel;
    ball.mMyInterceptTime = BallModel::predictInterceptBall(pos, vel, myPos, 0.4f, 60.0f);
    ball.mBallStopPos = BallModel::calBallStopPos(pos, vel);

    // Clamping at 0 keeps the divisor at 1 or more. With n = 0 the mean becomes the current
    // position; with n = 3 the old mean counts three quarters and the new position one quarter.
    const float n = static_cast<float>(std::max(updateCount, 0));
    if (!math::isFinite(ball.mBallAvgPos))
        ball.mBallAvgPos = ball.mBallPos;
    ball.mBallAvgPos = (ball.mBallAvgPos * n + ball.mBallPos) / (n + 1.0f);
}

}  // namespace core
