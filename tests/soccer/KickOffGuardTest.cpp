// The kick-off taker's hold: when the referee would still call a second touch of the taker a
// foul, and when it would not.

#include <gtest/gtest.h>

#include "core/serversetting/TPlayMode.h"
#include "soccer/KickOffGuard.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccer::KickOffGuard;

constexpr unsigned kMe = 2;
constexpr int kOurs = serversetting::KickOff_Left;

TEST(KickOffGuardTest, HoldsTheTakerUntilAnotherPlayerCameToTheBall) {
    const struct {
        const char* what;
        int mode;
        int previousMode;
        Vector2f ball;
        KickOffGuard::PlayerMap teammates;
        KickOffGuard::PlayerMap opponents;
        bool held;
    } cases[] = {
        {"still our kick-off", kOurs, kOurs, Vector2f(0, 0), {}, {}, true},
        {"just played, ball beside the taker",
         serversetting::PlayOn,
         kOurs,
         Vector2f(0.3f, 0),
         {{kMe, Vector3f(0.2f, 0, 0.5f)}},
         {},
         true},
        {"ball a little way on",
         serversetting::PlayOn,
         serversetting::PlayOn,
         Vector2f(1.5f, -1.5f),
         {},
         {},
         true},
        // The referee still calls the taker's touch a foul with the ball far from the spot.
        {"ball far on, the taker at it",
         serversetting::PlayOn,
         serversetting::PlayOn,
         Vector2f(3.6f, 0.2f),
         {{kMe, Vector3f(3.5f, 0.2f, 0.5f)}},
         {{1, Vector3f(8.4f, 0, 0.5f)}, {2, Vector3f(2.3f, 0.3f, 0.5f)}},
         true},
        {"an opponent at the ball",
         serversetting::PlayOn,
         serversetting::PlayOn,
         Vector2f(1, 0),
         {},
         {{1, Vector3f(1.1f, 0.1f, 0.5f)}},
         false},
        {"a team-mate at the ball",
         serversetting::PlayOn,
         serversetting::PlayOn,
         Vector2f(1, 0),
         {{1, Vector3f(0.85f, 0, 0.5f)}},
         {},
         false},
        {"an opponent passing a stride away",
         serversetting::PlayOn,
         serversetting::PlayOn,
         Vector2f(1, 0),
         {},
         {{1, Vector3f(1.5f, 0, 0.5f)}},
         true},
        {"a goal", serversetting::Goal_Left, serversetting::PlayOn, Vector2f(0, 0), {}, {}, false},
        {"play again after a dead ball",
         serversetting::PlayOn,
         serversetting::KickIn_Right,
         Vector2f(1, 0),
         {},
         {},
         false},
    };
    for (const auto& c : cases) {
        KickOffGuard guard;
        guard.takeKickOff();
        EXPECT_EQ(guard.update(c.mode, c.previousMode, kOurs, c.ball, kMe, c.teammates, c.opponents), c.held)
            << c.what;
    }
}

TEST(KickOffGuardTest, AHoldThatNobodyEndsEndsAfterItsLimit) {
    // The kick-off went a metre and nobody else comes to the ball.
    KickOffGuard guard;
    guard.takeKickOff();
    EXPECT_TRUE(guard.update(serversetting::PlayOn, kOurs, kOurs, Vector2f(1.2f, 0), kMe, {}, {}));
    for (int i = 1; i < KickOffGuard::kMaxHoldCycles; ++i)
        ASSERT_TRUE(guard.update(serversetting::PlayOn, serversetting::PlayOn, kOurs, Vector2f(1.2f, 0), kMe, {}, {}))
            << i;
    EXPECT_FALSE(guard.update(serversetting::PlayOn, serversetting::PlayOn, kOurs, Vector2f(1.2f, 0), kMe, {}, {}));
    // A new kick-off holds afresh.
    guard.takeKickOff();
    EXPECT_TRUE(guard.update(serversetting::PlayOn, kOurs, kOurs, Vector2f(1.2f, 0), kMe, {}, {}));
}

TEST(KickOffGuardTest, AReleaseHoldsForGoodAndNoKickOffHoldsNothing) {
    KickOffGuard guard;
    EXPECT_FALSE(guard.update(serversetting::PlayOn, kOurs, kOurs, Vector2f(0.1f, 0), kMe, {}, {}));
    guard.takeKickOff();
    const KickOffGuard::PlayerMap opponentAtBall{{1, Vector3f(2.6f, 0, 0.5f)}};
    EXPECT_FALSE(guard.update(serversetting::PlayOn, kOurs, kOurs, Vector2f(2.5f, 0), kMe, {}, opponentAtBall));
    // The opponent went away again: the taker has been free since it touched the ball.
    EXPECT_FALSE(
        guard.update(serversetting::PlayOn, serversetting::PlayOn, kOurs, Vector2f(2.5f, 0), kMe, {}, {}));
    EXPECT_FALSE(guard.isHeld());
}

}  // namespace
