#pragma once

#include "core/perception/Vision.h"
#include "core/worldmodel/BallState.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * Tracks the ball from vision: turns the seen ball into a field position through the camera
 * pose, filters position and velocity per axis, and predicts the stop point and this player's
 * intercept time. The world model owns one and calls updateBall once per update, after
 * self-localisation and before the players; think thread only.
 *
 * Readings that are no use never reach the filters: a ball position that is not finite or lies
 * far off the field (|x| > 20, |y| > 15 or |z| > 10 m; the field is 18 by 12 m) is skipped and
 * reported on standard error, so one bad value cannot poison the filters for good. A state that
 * has become non-finite all the same is reset from the next reading that passes.
 */
class BallTracker {
public:
    using Vector3f = math::Vector3f;
    using Matrix3f = math::Matrix3f;

    /** Farthest accepted ball position from the field centre, per axis, m. */
    static constexpr float kMaxAbsX = 20.0f;
    static constexpr float kMaxAbsY = 15.0f;
    static constexpr float kMaxAbsZ = 10.0f;

    /**
     * One update of the ball state from the newest perception. vision is its vision, null when
     * it has none; rotation and visionPos are the camera pose just found by self-localisation
     * (mVisionSensorRotation, mMyVisionPos); myPos is the player's position (mMyPos); updateCount
     * is the number of successful world-model updates before this one (mUpdateCount). Nothing
     * changes unless the vision saw the ball with a complete polar reading that passes the
     * checks above.
     */
    void updateBall(const perception::Vision* vision, const Matrix3f& rotation, const Vector3f& visionPos,
                    const Vector3f& myPos, int updateCount, BallState& ball);

    /** True for a ball position the filters may take: finite and within the bounds above. */
    static bool isPlausiblePosition(const Vector3f& pos);

    /** How many seen balls were skipped as implausible. */
    unsigned rejectedReadings() const { return mRejectedReadings; }

private:
    /** Restarts the ball at the measured position and the filters' covariances. */
    static void resetBall(const Vector3f& measured, const Vector3f& velocity, BallState& ball);
    /** Writes one line for a skipped reading; the first few only. */
    void reportRejected(const Vector3f& measured);

    unsigned mRejectedReadings = 0;
};

}  // namespace core
