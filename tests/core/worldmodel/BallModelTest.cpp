#include "core/worldmodel/BallModel.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using core::BallModel;
using math::Vector3f;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFactor = BallModel::kVelocityFactor;

/** How far a ball rolls from speed v until it stops: the geometric sum of its cycle moves. */
float rollDistance(float v) {
    return BallModel::kCycle * v * kFactor / (1.0f - kFactor);
}

}  // namespace

TEST(BallModelTest, OneCycleSlowsTheBallAndDropsItAboveTheGround) {
    struct Case {
        const char* what;
        Vector3f pos, vel;
        Vector3f expectedVel;
    };
    const Case cases[] = {
        {"rolling", {0, 0, 0.042f}, {2, -1, 0}, {2 * kFactor, -kFactor, 0}},
        {"at the fall height exactly", {0, 0, 0.063f}, {0, 0, 1}, {0, 0, kFactor}},
        {"just above it", {0, 0, 0.0631f}, {0, 0, 1}, {0, 0, kFactor - 0.1962f}},
        {"at rest", {1, 1, 0.042f}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3f pos = c.pos;
        Vector3f vel = c.vel;
        BallModel::predictBall(pos, vel);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(vel[i], c.expectedVel[i]) << c.what << " velocity " << i;
            // The move uses the new velocity.
            EXPECT_FLOAT_EQ(pos[i], c.pos[i] + 0.02f * c.expectedVel[i]) << c.what << " position " << i;
        }
    }
}

TEST(BallModelTest, InterceptTime) {
    const Vector3f player(0, 0, 0.5f);
    struct Case {
        const char* what;
        Vector3f pos, vel;
        float speed, limit;
        float expected;  // within one cycle
    };
    // Running away at 1 m/s, the ball is slower than 0.1 m/s after n cycles, rolled on by the
    // geometric sum of its moves; then the player runs the rest.
    const int n = static_cast<int>(std::ceil(std::log(0.1) / std::log(static_cast<double>(kFactor))));
    const float away = n * 0.02f + (0.5f + rollDistance(1.0f) * (1 - std::pow(kFactor, n))) / 0.4f;
    const Case cases[] = {
        {"ball at rest 2 m away", {2, 0, 0.042f}, {0, 0, 0}, 0.4f, 60, 5.0f},
        {"ball running away faster than the player", {0.5f, 0, 0.042f}, {1, 0, 0}, 0.4f, 60, away},
        {"no time at all", {2, 0, 0.042f}, {0, 0, 0}, 0.4f, 0, -1},
        {"time runs out before the player arrives", {2, 0, 0.042f}, {1, 0, 0}, 0.4f, 1, -1},
    };
    for (const Case& c : cases) {
        Vector3f pos = c.pos;
        Vector3f vel = c.vel;
        const float t = BallModel::predictInterceptBall(pos, vel, player, c.speed, c.limit);
        EXPECT_NEAR(t, c.expected, c.expected < 0 ? 0.0f : 0.03f) << c.what;
    }

    // A ball rolling in is met while it still rolls, and is left where it is at that moment.
    Vector3f pos(2, 0, 0.042f), vel(-3, 0, 0);
    const float t = BallModel::predictInterceptBall(pos, vel, player, 0.4f, 60);
    EXPECT_GT(t, 0);
    EXPECT_GT(0.4f * t, pos.x());
    EXPECT_LE(0.4f * (t - 0.02f), pos.x() - 0.02f * vel.x());
    EXPECT_GT(vel.squareLength(), BallModel::kStopSpeedSquared);
}

TEST(BallModelTest, InterceptOfAPlayerWhoCannotMoveOrOfNoNumbersIsOutOfReach) {
    struct Case {
        const char* what;
        Vector3f pos, vel, player;
        float speed, limit;
    };
    const Case cases[] = {
        {"speed 0 beside the ball", {0, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, 0, 60},
        {"speed 0 away from it", {2, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, 0, 60},
        {"negative speed", {2, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, -1, 60},
        {"speed no number", {2, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, kNaN, 60},
        {"velocity no number", {2, 0, 0.042f}, {kNaN, 0, 0}, {0, 0, 0.5f}, 0.4f, 60},
        {"position infinite", {kInf, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, 0.4f, 60},
        {"player no number", {2, 0, 0.042f}, {0, 0, 0}, {kNaN, 0, 0.5f}, 0.4f, 60},
        {"endless time, absurd speed", {0, 0, 0.042f}, {1e30f, 0, 0}, {0, 0, 0.5f}, 0.4f, kInf},
        {"time no number", {2, 0, 0.042f}, {0, 0, 0}, {0, 0, 0.5f}, 0.4f, kNaN},
    };
    for (const Case& c : cases) {
        Vector3f pos = c.pos;
        Vector3f vel = c.vel;
        EXPECT_EQ(BallModel::predictInterceptBall(pos, vel, c.player, c.speed, c.limit), -1.0f) << c.what;
    }
}

TEST(BallModelTest, StopPoint) {
    // Rolling at 2 m/s along x: it stops short of the full geometric roll by at most the roll
    // left below the stop speed of 0.1 m/s.
    const Vector3f stop = BallModel::calBallStopPos(Vector3f(1, 1, 0.042f), Vector3f(2, 0, 0));
    EXPECT_LE(stop.x(), 1 + rollDistance(2.0f));
    EXPECT_GE(stop.x(), 1 + rollDistance(2.0f) - rollDistance(0.1f));
    EXPECT_FLOAT_EQ(stop.y(), 1);

    // A falling ball comes to rest on the ground.
    const Vector3f landed = BallModel::calBallStopPos(Vector3f(0, 0, 1.0f), Vector3f(0, 0, -0.5f));
    EXPECT_FLOAT_EQ(landed.z(), BallModel::kMinHeight);

    // Nonsense velocities end the loop: not moved at all, or stopped by the cycle bound.
    const Vector3f still = BallModel::calBallStopPos(Vector3f(1, 2, 0.042f), Vector3f(kNaN, 0, 0));
    EXPECT_EQ(still, Vector3f(1, 2, 0.042f));
    const Vector3f far = BallModel::calBallStopPos(Vector3f(0, 0, 0.042f), Vector3f(1e30f, 0, 0));
    EXPECT_TRUE(std::isfinite(far.x()));
    EXPECT_GT(far.x(), 1e29f);
}

TEST(BallModelTest, BallRunningAtTheOwnGoal) {
    struct Case {
        const char* what;
        Vector3f pos, vel;
        bool expected;
    };
    const Case cases[] = {
        {"centre, rolling towards -x", {0, 0, 0.042f}, {-1, 0, 0}, true},
        {"centre, rolling towards +x", {0, 0, 0.042f}, {1, 0, 0}, false},
        {"centre, nearly still", {0, 0, 0.042f}, {-0.005f, 0, 0}, false},
        {"centre, aimed just inside a post", {0, 0, 0.042f}, {-9, 1.0f, 0}, true},
        {"centre, aimed just outside a post", {0, 0, 0.042f}, {-9, 1.1f, 0}, false},
        {"from the side, at the goal's middle", {-5, 3, 0.042f}, {-4, -3, 0}, true},
        {"from the side, past the goal", {-5, 3, 0.042f}, {-1, -3, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BallModel::isBallToOurGoal(c.pos, c.vel), c.expected) << c.what;
}

TEST(BallModelTest, GroundAndTouch) {
    EXPECT_TRUE(BallModel::isGroundBall(Vector3f(0, 0, 0.0299f)));
    EXPECT_FALSE(BallModel::isGroundBall(Vector3f(0, 0, 0.042f)));
    const Vector3f ball(1, 1, 0.042f);
    EXPECT_TRUE(BallModel::isTouchingBall(ball + Vector3f(0.041f, 0, 0), ball));
    EXPECT_FALSE(BallModel::isTouchingBall(ball + Vector3f(0, 0.043f, 0), ball));
}
