#pragma once

#include "core/worldmodel/ExtenedKalmanFilter.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * The world model's picture of the ball, as BallTracker::updateBall keeps it: the filtered
 * position and velocity with one filter per axis, where it will stop, when this player can reach
 * it. Owned by the world model, changed only by updateBall, on the think thread. Metres, seconds,
 * own-side field frame.
 */
struct BallState {
    math::Vector3f mBallPos{0.0f, 0.0f, 0.042f};
    /** m/s */
    math::Vector3f mBallVel;
    /** Running mean of mBallPos over the updates that saw the ball (weighted by all updates). */
    math::Vector3f mBallAvgPos{0.0f, 0.0f, 0.042f};
    ExtenedKalmanFilter<float> mBallFilterX;
    ExtenedKalmanFilter<float> mBallFilterY;
    ExtenedKalmanFilter<float> mBallFilterZ;
    /** Where the rolling ball comes to rest. */
    math::Vector3f mBallStopPos{0.0f, 0.0f, 0.042f};
    /** This player's time to reach the ball at 0.4 m/s, s; -1 when out of reach. */
    float mMyInterceptTime = 0;
    /** Distance, horizontal and vertical angle of the ball in the newest vision that saw it. */
    math::Vector3f mBallPolar;
};

}  // namespace core
