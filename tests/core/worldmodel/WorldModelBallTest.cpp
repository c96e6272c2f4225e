#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "WorldModelPerceptions.h"
#include "core/CurrentHumanoid.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

using core::WorldModel;
using math::Vector2f;
using math::Vector3f;
using perception::Vision;

namespace {

const Vector3f kCamera(-3.0f, 1.0f, 0.54f);
constexpr float kHeading = 20.0f;

/** A perception in which the camera at kCamera sees every flag, and the ball at ball. */
wmtest::PerceptionPtr seeingBall(float t, const Vector3f& ball) {
    const wmtest::PerceptionPtr p = wmtest::atRest(t);
    wmtest::seeFlags(p, kCamera, kHeading);
    addSeen(*p->mVision, Vision::B, polarFrom(kCamera, cameraRotation(kHeading), ball));
    return p;
}

/** Adds the head of a player at a field position to the vision of p. */
void seePlayer(const wmtest::PerceptionPtr& p, bool ourTeam, unsigned unum, const Vector3f& head) {
    Vision::PlayerMap& players = ourTeam ? p->mVision->mTeammatePol : p->mVision->mOpponentPol;
    players[unum][Vision::pol] = polarFrom(kCamera, cameraRotation(kHeading), head);
}

math::TConvexPolygon<float> box(float x0, float y0, float x1, float y1) {
    math::TConvexPolygon<float>::Edges edges;
    const Vector2f corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
        edges.emplace_back(corners[i], corners[(i + 1) % 4]);
    return math::TConvexPolygon<float>(edges);
}

}  // namespace

TEST(WorldModelBallTest, TheSeenBallIsFilteredAndPredicted) {
    WorldModel& wm = wmtest::quietWorldModel();
    // Seen where the model expects it at start (the centre spot): no jump, nothing moves.
    ASSERT_TRUE(wm.update(seeingBall(0.06f, Vector3f(0.0f, 0.0f, 0.042f))));
    EXPECT_NEAR((wm.mBallPos - Vector3f(0.0f, 0.0f, 0.042f)).length(), 0.0f, 0.005f);
    EXPECT_NEAR(wm.mBallPolar[0], (Vector3f(0.0f, 0.0f, 0.042f) - kCamera).length(), 1e-4f);
    // A jump resets the ball where it is seen.
    ASSERT_TRUE(wm.update(seeingBall(0.12f, Vector3f(2.0f, -1.0f, 0.042f))));
    EXPECT_NEAR((wm.mBallPos - Vector3f(2.0f, -1.0f, 0.042f)).length(), 0.0f, 0.005f);
    EXPECT_EQ(wm.mBallVel, Vector3f());
    EXPECT_NEAR((wm.mBallStopPos - wm.mBallPos).length(), 0.0f, 1e-6f);
    EXPECT_FALSE(wm.isGroundBall());  // its centre is a radius above the ground
    EXPECT_FALSE(wm.isBallToOurGoal());

    // Rolling towards the own goal: it stops short of where it is, on the way there.
    wm.mBallVel = Vector3f(-2.0f, 0.0f, 0.0f);
    EXPECT_TRUE(wm.isBallToOurGoal());
    Vector3f pos = wm.mBallPos, vel = wm.mBallVel;
    wm.predictBall(pos, vel);
    EXPECT_NEAR(pos.x(), 2.0f - 0.02f * 2.0f * 0.97718734f, 1e-5f);
    pos = wm.mBallPos;
    vel = Vector3f();
    EXPECT_NEAR(wm.predictInterceptBall(pos, vel, wm.mBallPos + Vector3f(2.0f, 0.0f, 0.0f), 0.4f, 60.0f),
                5.0f, 1e-5f);
}

TEST(WorldModelBallTest, AbsurdSightingsNeverReachTheFilter) {
    WorldModel& wm = wmtest::quietWorldModel();
    ASSERT_TRUE(wm.update(seeingBall(0.06f, Vector3f(1.0f, 1.0f, 0.042f))));
    const Vector3f before = wm.mBallPos;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vector3f polar;
    };
    const Case cases[] = {
        {"a kilometre away", {1000.0f, 0.0f, 0.0f}},
        {"no number as distance", {nan, 0.0f, 0.0f}},
        {"no number as angle", {5.0f, nan, 0.0f}},
        {"infinitely far", {std::numeric_limits<float>::infinity(), 10.0f, 0.0f}},
    };
    float t = 0.06f;
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        const wmtest::PerceptionPtr p = wmtest::atRest(t += 0.06f);
        wmtest::seeFlags(p, kCamera, kHeading);
        p->mVision->mObjectPol[Vision::B] = c.polar;
        p->mVision->mObjectRelPos[Vision::B] = Vision::calLocalRelPos(c.polar);
        ASSERT_TRUE(wm.update(p)) << c.what;
        EXPECT_EQ(wm.mBallPos, before) << c.what;
        EXPECT_TRUE(math::isFinite(wm.mBallVel) && math::isFinite(wm.mBallStopPos) &&
                    math::isFinite(wm.mBallAvgPos) && std::isfinite(wm.mMyInterceptTime))
            << c.what;
    }
    testing::internal::GetCapturedStderr();
    // The next good sighting is taken as usual: a jump, so the ball restarts there.
    ASSERT_TRUE(wm.update(seeingBall(t += 0.06f, Vector3f(3.0f, 1.0f, 0.042f))));
    EXPECT_NEAR((wm.mBallPos - Vector3f(3.0f, 1.0f, 0.042f)).length(), 0.0f, 0.005f);
}

class WorldModelPlayersTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {};

TEST_F(WorldModelPlayersTest, PlayersOfTheVisionAndWhoReachesTheBallFirst) {
    perception::GameState::setUnum(2);
    WorldModel& wm = wmtest::quietWorldModel();
    const auto& nao = *core::currentHumanoid();
    const Vector3f ball(-1.0f, 1.0f, 0.042f);  // 2 m ahead of this player
    wmtest::PerceptionPtr p = seeingBall(0.06f, ball);
    wmtest::pressFoot(p, nao, true, Vector3f(0.0f, 0.0f, 22.0f));
    seePlayer(p, true, 5, Vector3f(-1.0f, 2.0f, 0.5f));    // 1 m from the ball
    seePlayer(p, false, 7, Vector3f(-0.5f, -2.0f, 0.5f));  // 3.04 m from the ball
    seePlayer(p, false, 9, Vector3f(-3.5f, 1.5f, 0.2f));   // lying near this player
    ASSERT_TRUE(wm.update(p));

    ASSERT_EQ(wm.mTeammates.size(), 2u);
    EXPECT_EQ(wm.mTeammates.at(2), wm.mMyVisionPos);
    EXPECT_NEAR((wm.mTeammates.at(5) - Vector3f(-1.0f, 2.0f, 0.5f)).length(), 0.0f, 0.001f);
    EXPECT_EQ(wm.mFastestTeammateId, 5u);
    EXPECT_FALSE(wm.amIFastestToBallOfOurTeam());
    ASSERT_EQ(wm.mOpponents.size(), 2u);
    EXPECT_EQ(wm.mFastestOppId, 7u);  // 3.04 m at 0.6 m/s, before 2.55 m and 2 s on the ground
    EXPECT_NEAR(wm.mOppMinTime, std::sqrt(9.25f) / 0.6f, 0.03f);
    EXPECT_EQ(wm.mClosestOppId, 9u);
    EXPECT_NEAR(wm.mMyInterceptTime, (ball - wm.mMyPos).length() / 0.4f, 0.2f);
    EXPECT_FLOAT_EQ(wm.howIFasterToBallThanOpps(), wm.mOppMinTime - wm.mMyInterceptTime);

    float time = -1;
    EXPECT_EQ(wm.calFastestIdToBall(wm.mTeammates, 10.0f, time), 5u);
    EXPECT_NEAR(time, 0.1f, 0.021f);
    float dist = -1;
    EXPECT_EQ(wm.calClosestIdToPosition(Vector3f(-0.5f, -1.9f, 0.5f), wm.mOpponents, dist), 7u);
    EXPECT_NEAR(dist, 0.1f, 0.001f);

    EXPECT_TRUE(wm.isHaveOppInArea(box(-2.0f, -3.0f, 0.0f, -1.0f)));
    EXPECT_FALSE(wm.isHaveOppInArea(box(0.0f, -3.0f, 2.0f, -1.0f)));
    EXPECT_TRUE(wm.isPlayerInField(Vector2f(9.5f, 0.0f), 1.0f));
    EXPECT_FALSE(wm.isPlayerInField(Vector2f(9.5f, 0.0f), 0.0f));

    // A vision without players empties the maps; a perception without vision keeps them.
    p = seeingBall(0.12f, ball);
    seePlayer(p, true, 5, Vector3f(-1.0f, 2.0f, 0.5f));
    ASSERT_TRUE(wm.update(wmtest::atRest(0.08f)));
    EXPECT_EQ(wm.mLastVision, wm.mPerceptions[wm.mPerceptions.size() - 2]->mVision);
    EXPECT_EQ(wm.mOpponents.size(), 2u);
    ASSERT_TRUE(wm.update(p));
    EXPECT_TRUE(wm.mOpponents.empty());
    EXPECT_EQ(wm.mTeammates.size(), 2u);
}
