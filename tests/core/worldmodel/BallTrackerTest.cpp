/*
 * Checks the filter for one axis of the ball and the tracker that runs three of them, for x, y and
 * z. Each tracker test builds a Vision by hand, passes it to updateBall with a camera pose, the
 * player's position and the count of earlier updates, and then inspects the BallState changed in
 * place. Depending on the sighting, the state is reset to it, corrected towards it by the filters,
 * or left untouched. Stop point, intercept time and running mean are checked as results of the
 * same call.
 */
#include "core/worldmodel/BallTracker.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "HandBuiltVision.h"
#include "core/worldmodel/BallModel.h"
#include "core/worldmodel/ExtenedKalmanFilter.h"

using core::BallModel;
using core::BallState;
using core::BallTracker;
using math::Matrix3f;
using math::Vector3f;
using perception::Vision;
using Filter = core::ExtenedKalmanFilter<float>;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// With this rotation and the camera at kOrigin, a local position is also the field position, so
// sightings can be written directly in field coordinates.
const Matrix3f kIdentity = Matrix3f::identity();
const Vector3f kOrigin;
const Vector3f kMyPos(-2.0f, 0.0f, 0.0f);

/** A vision that saw the ball at this local position (camera frame), as a complete reading. */
Vision ballSeenAt(const Vector3f& local) {
    Vision vision;
    // The angles can stay 0 because the tracker takes the position from mObjectRelPos; this entry
    // reappears as mBallPolar.
    vision.mObjectPol[Vision::B] = Vector3f(local.length(), 0.0f, 0.0f);
    vision.mObjectRelPos[Vision::B] = local;
    return vision;
}

/** A ball state after a reset, lying still at pos: the filters have their reset covariances. */
BallState restingAfterReset(const Vector3f& pos) {
    BallState ball;
    ball.mBallPos = pos;
    // In each filter index 0 is the velocity and index 1 the position. The velocity is thus far
    // less certain after a reset, 50 against 1, and height is less certain than x and y in both.
    ball.mBallFilterX.mP(0, 0) = 50;
    ball.mBallFilterX.mP(1, 1) = 1;
    ball.mBallFilterY.mP = ball.mBallFilterX.mP;
    ball.mBallFilterZ.mP(0, 0) = 500;
    ball.mBallFilterZ.mP(1, 1) = 10;
    return ball;
}

// The covariances and filter states are compared too, since a change there would only show in the
// ball's position on later updates. A NaN in either state makes the result false, even for a state
// compared with itself.
bool sameState(const BallState& a, const BallState& b) {
    const auto sameFilter = [](const Filter& f, const Filter& g) { return f.mP == g.mP && f.mX == g.mX; };
    return a.mBallPos == b.mBallPos && a.mBallVel == b.mBallVel && a.mBallAvgPos == b.mBallAvgPos &&
           a.mBallStopPos == b.mBallStopPos && a.mMyInterceptTime == b.mMyInterceptTime &&
           a.mBallPolar == b.mBallPolar && sameFilter(a.mBallFilterX, b.mBallFilterX) &&
           sameFilter(a.mBallFilterY, b.mBallFilterY) && sameFilter(a.mBallFilterZ, b.mBallFilterZ);
}

}  // namespace

TEST(ExtenedKalmanFilterTest, StartsWithTheBallModelAndCorrectsTowardsTheMeasurement) {
    Filter filter;
    // The velocity at index 0 shrinks to about 0.977 of itself in each cycle, and the position at
    // index 1 gains 0.02 s times the velocity: at 1 m/s that is 0.02 m.
    EXPECT_FLOAT_EQ(filter.mA(0, 0), 0.9769231f);
    EXPECT_FLOAT_EQ(filter.mA(1, 0), 0.02f);
    EXPECT_FLOAT_EQ(filter.mA(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(filter.mA(1, 1), 1.0f);
    EXPECT_EQ(filter.mH, Filter::Matrix::identity());
    EXPECT_EQ(filter.mP, Filter::Matrix());

    // The prediction is 1 m/s at 2 m, the measurement 3 m/s at 2.5 m.
    Filter::Column predicted, measured;
    predicted(0, 0) = 1;
    predicted(1, 0) = 2;
    measured(0, 0) = 3;
    measured(1, 0) = 2.5f;
    // Nothing known about the noise yet: no gain can be formed, the prediction stands.
    EXPECT_EQ(filter.update(predicted, measured), predicted);
    EXPECT_TRUE(filter.isFinite());

    // With covariance and measurement noise the position moves most of the way, the loosely
    // measured velocity less than half of it.
    filter.mP(0, 0) = 50;
    filter.mP(1, 1) = 1;
    filter.mV(0, 0) = 50;
    filter.mV(1, 1) = 1;
    const Filter::Column corrected = filter.update(predicted, measured);
    // Of the gap of 0.5 m the correction must close more than 0.2 m without reaching the
    // measurement. Of the velocity gap of 2 m/s it must close less than 1.
    EXPECT_GT(corrected(1, 0), 2.2f);
    EXPECT_LT(corrected(1, 0), 2.5f);
    EXPECT_GT(corrected(0, 0), 1.0f);
    EXPECT_LT(corrected(0, 0), 2.0f);
}

TEST(BallTrackerTest, JumpsResetTheBallAndSmallMovesAreFiltered) {
    struct Case {
        const char* what;
        Vector3f seen;  // field position of the sighting; the ball lay still at the origin
        bool reset;
        Vector3f velocity;  // after a reset
    };
    // The velocity after a reset is the jump divided by the cycle of 0.02 s: 0.2 m gives 10 m/s
    // and 1 m gives 50 m/s. The 1.2 m case would give 60 m/s, so the position is taken over but
    // the velocity is set to 0.
    const Case cases[] = {
        {"1.2 m away: a jump too fast to be motion", {1.2f, 0, 0.042f}, true, {0, 0, 0}},
        {"exactly 1 m away: 50 m/s is kept", {1.0f, 0, 0.042f}, true, {50, 0, 0}},
        {"0.2 m away sideways", {0, -0.2f, 0.042f}, true, {0, -10, 0}},
        {"0.05 m away: corrected", {0.05f, 0, 0.042f}, false, {}},
    };
    for (const Case& c : cases) {
        BallTracker tracker;
        // Built anew for each case, because updateBall changes the state it is given.
        BallState ball = restingAfterReset(Vector3f(0, 0, 0.042f));
        const Vision vision = ballSeenAt(c.seen);
        tracker.updateBall(&vision, kIdentity, kOrigin, kMyPos, 0, ball);
        if (c.reset) {
            EXPECT_EQ(ball.mBallPos, c.seen) << c.what;
            EXPECT_EQ(ball.mBallVel, c.velocity) << c.what;
            // A reset also puts the covariances back to their starting values; one of x and one of
            // z stand for the rest.
            EXPECT_FLOAT_EQ(ball.mBallFilterX.mP(0, 0), 50) << c.what;
            EXPECT_FLOAT_EQ(ball.mBallFilterZ.mP(1, 1), 10) << c.what;
        } else {
            EXPECT_GT(ball.mBallPos.x(), 0.01f) << c.what;
            // A move of 0.05 m in one cycle would be 2.5 m/s. The filtered state must lie strictly
            // between the old ball at rest and this sighting, in position and in velocity.
            EXPECT_LT(ball.mBallPos.x(), 0.05f) << c.what;
            EXPECT_GT(ball.mBallVel.x(), 0.0f) << c.what;
            EXPECT_LT(ball.mBallVel.x(), 2.5f) << c.what;
        }
        EXPECT_TRUE(math::isFinite(ball.mBallStopPos)) << c.what;
        // The polar reading is taken over as seen, whether the ball was reset or filtered.
        EXPECT_EQ(ball.mBallPolar, vision.mObjectPol.at(Vision::B)) << c.what;
    }
}

TEST(BallTrackerTest, BallWhereTheModelHasItStaysBeforeAnyReset) {
    // At kick-off the ball is seen where the world model starts it; the filters have no
    // covariance yet and return the prediction unchanged.
    BallTracker tracker;
    BallState ball;
    const Vision vision = ballSeenAt(Vector3f(0.001f, 0, 0.042f));
    tracker.updateBall(&vision, kIdentity, kOrigin, kMyPos, 0, ball);
    // The sighting is 1 mm off, and that offset must not appear, as a filter without covariance
    // has no gain.
    EXPECT_EQ(ball.mBallPos, Vector3f(0, 0, 0.042f));
    EXPECT_EQ(ball.mBallVel, Vector3f());
    EXPECT_EQ(ball.mBallStopPos, ball.mBallPos);
    // The player is 2 m away and walks at 0.4 m/s, so it needs 5 s.
    EXPECT_FLOAT_EQ(ball.mMyInterceptTime, 2.0f / 0.4f);
}

TEST(BallTrackerTest, RollingBallGetsStopPointInterceptAndMean) {
    BallTracker tracker;
    BallState ball = restingAfterReset(Vector3f(0, 0, 0.042f));
    ball.mBallAvgPos = Vector3f(1, 1, 0.042f);
    const Vision vision = ballSeenAt(Vector3f(0.2f, 0, 0.042f));  // 10 m/s: a kick
    tracker.updateBall(&vision, kIdentity, kOrigin, kMyPos, 3, ball);
    ASSERT_EQ(ball.mBallVel, Vector3f(10, 0, 0));
    // Sum of the geometric series of cycle moves: the first is 0.02 * 10 * factor, and each later
    // one is the factor times the one before. With a factor of about 0.977 this comes to some 8.5
    // m.
    const float roll = 0.02f * 10 * BallModel::kVelocityFactor / (1 - BallModel::kVelocityFactor);
    EXPECT_LT(ball.mBallStopPos.x(), 0.2f + roll);
    // The prediction ends once the ball is slower than 0.1 m/s. From there it would roll another
    // 0.085 m or so, which the margin of 0.09 allows for.
    EXPECT_GT(ball.mBallStopPos.x(), 0.2f + roll - 0.09f);
    // The walk to the stop point is only a lower bound, because the cycles in which the ball rolls
    // are added to it.
    EXPECT_GT(ball.mMyInterceptTime, (ball.mBallStopPos.x() - kMyPos.x()) / 0.4f);
    // The running mean weighs this sighting against the three updates before it.
    EXPECT_FLOAT_EQ(ball.mBallAvgPos.x(), (3 * 1 + 0.2f) / 4);
    EXPECT_FLOAT_EQ(ball.mBallAvgPos.y(), 3.0f / 4);
}

TEST(BallTrackerTest, TheCameraPoseTurnsTheSightingIntoTheField) {
    BallTracker tracker;
    BallState ball;
    const Vector3f camera(-3, 1, 0.54f);
    // Under the identity pose used elsewhere, a rotation applied the wrong way round would go
    // unnoticed. This turned and tilted camera exposes it.
    const Matrix3f rotation = cameraRotation(90.0f, -30.0f);
    const Vector3f where(-1, 3, 0.042f);
    Vision vision;
    addSeen(vision, Vision::B, polarFrom(camera, rotation, where));
    // The ball starts more than 3 m from this sighting, so it is reset to it. The position can
    // then be compared directly, without a filter pulling it back.
    tracker.updateBall(&vision, rotation, camera, kMyPos, 0, ball);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(ball.mBallPos[i], where[i], 1e-4f) << i;
}

TEST(BallTrackerTest, UselessSightingsLeaveTheBallAsItWas) {
    struct Case {
        const char* what;
        Vector3f local;
        Matrix3f rotation;
    };
    // The local position in this case is finite; it is the single NaN in the rotation that must
    // get the sighting refused.
    Matrix3f brokenRotation = kIdentity;
    brokenRotation(0, 0) = kNaN;
    const Case cases[] = {
        {"not a number", {kNaN, 1, 0}, kIdentity},
        {"infinite", {0, std::numeric_limits<float>::infinity(), 0}, kIdentity},
        {"far beyond the goal line", {20.5f, 0, 0}, kIdentity},
        {"far beyond the side line", {0, -15.5f, 0}, kIdentity},
        {"high in the sky", {0, 0, 10.5f}, kIdentity},
        {"seen through a broken camera pose", {1, 1, 0}, brokenRotation},
    };
    BallTracker tracker;
    // One tracker and one ball serve all the cases, so damage done by any of them would also show
    // in those after it.
    BallState ball = restingAfterReset(Vector3f(1, 1, 0.042f));
    const BallState before = ball;
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        const Vision vision = ballSeenAt(c.local);
        tracker.updateBall(&vision, c.rotation, kOrigin, kMyPos, 5, ball);
        EXPECT_TRUE(sameState(ball, before)) << c.what;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    // The message is only looked for, not counted; the counter shows that all six sightings were
    // refused.
    EXPECT_NE(errors.find("[Ball] skips a ball seen at ("), std::string::npos);
    EXPECT_EQ(tracker.rejectedReadings(), 6u);

    // The filters still work: a good sighting next is filtered from the old state.
    const Vision good = ballSeenAt(Vector3f(1.02f, 1, 0.042f));
    tracker.updateBall(&good, kIdentity, kOrigin, kMyPos, 5, ball);
    // Strictly between the old and the seen position, so the sighting was filtered and neither
    // ignored nor taken over as a reset.
    EXPECT_GT(ball.mBallPos.x(), 1.0f);
    EXPECT_LT(ball.mBallPos.x(), 1.02f);

    // No vision, no ball in it, or a ball entry without its reading: nothing changes either.
    const BallState now = ball;
    Vision incompleteBall;
    // This is how a Vision keeps an incomplete reading: a polar entry and none in mObjectRelPos.
    incompleteBall.mObjectPol[Vision::B] = Vector3f();
    const Vision& incomplete = incompleteBall;
    const Vision noBall = seenFrom(Vector3f(0, 0, 0.5f), kIdentity, {Vision::F1L, Vision::G1L});
    for (const Vision* vision : {static_cast<const Vision*>(nullptr), &noBall, &incomplete}) {
        tracker.updateBall(vision, kIdentity, kOrigin, kMyPos, 6, ball);
        EXPECT_TRUE(sameState(ball, now));
    }
}

TEST(BallTrackerTest, BrokenStateRestartsFromTheNextGoodSighting) {
    // Cases 0 to 2 break something the tracking builds on: the position, the velocity or a
    // covariance. Case 3 breaks only the running mean.
    const auto breakState = [](BallState& ball, int how) {
        switch (how) {
            case 0:
                ball.mBallPos.x() = kNaN;
                break;
            case 1:
                ball.mBallVel.y() = std::numeric_limits<float>::infinity();
                break;
            case 2:
                ball.mBallFilterZ.mP(1, 0) = kNaN;
                break;
            default:
                ball.mBallAvgPos.x() = kNaN;
                break;
        }
    };
    for (int how = 0; how < 4; ++how) {
        BallTracker tracker;
        BallState ball = restingAfterReset(Vector3f(1, 1, 0.042f));
        breakState(ball, how);
        const Vector3f seen(2, -1, 0.042f);
        const Vision vision = ballSeenAt(seen);
        tracker.updateBall(&vision, kIdentity, kOrigin, kMyPos, 7, ball);
        // With just the mean broken, the position and filters are still usable, so that case is
        // only required to recover the mean.
        if (how < 3) {
            EXPECT_EQ(ball.mBallPos, seen) << how;
            // The sighting is about 2.24 m from the old ball, which counts as a jump as well, so
            // the velocity is 0 whichever rule causes the restart.
            EXPECT_EQ(ball.mBallVel, Vector3f()) << how;
        }
        EXPECT_TRUE(math::isFinite(ball.mBallAvgPos)) << how;
        EXPECT_TRUE(ball.mBallFilterX.isFinite() && ball.mBallFilterY.isFinite() &&
                    ball.mBallFilterZ.isFinite())
            << how;
        EXPECT_TRUE(math::isFinite(ball.mBallStopPos)) << how;

        // And it tracks on from there.
        const Vision next = ballSeenAt(seen + Vector3f(0.01f, 0, 0));
        tracker.updateBall(&next, kIdentity, kOrigin, kMyPos, 8, ball);
        // The range runs from 1.999 to 2.011, so any result between the restart position 2 and the
        // new sighting 2.01 passes, while a NaN fails.
        EXPECT_NEAR(ball.mBallPos.x(), 2.005f, 0.006f) << how;
    }
}
