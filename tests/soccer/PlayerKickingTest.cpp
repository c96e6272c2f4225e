// The kicking skills: the widest-gap search, the foot, the pass point, and kicks, shots and passes
// observed through the motion queue.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "SoccerTestSupport.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/BasicKick.h"
#include "task/Shoot.h"
#include "task/WalkSlow.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccertest::MarkerPlayer;

class PlayerKickingTest : public soccertest::SkillTest {
protected:
    static void opponents(const std::vector<Vector2f>& at) {
        wm().mOpponents.clear();
        unsigned n = 1;
        for (const Vector2f& p : at)
            wm().mOpponents[n++] = Vector3f(p.x(), p.y(), 0);
    }
    static const task::BasicKick* headKick(const MarkerPlayer& player) {
        return dynamic_cast<const task::BasicKick*>(player.mTask.getFirstSubTask().get());
    }
    /** Every queued task's kind: 'W' walk, 'K' kick, '?' other. */
    static std::string queue(const MarkerPlayer& player) {
        std::string kinds;
        for (const auto& t : player.mTask.getSubTasks())
            kinds += dynamic_cast<const task::Walk*>(t.get()) ? 'W' : dynamic_cast<const task::BasicKick*>(t.get()) ? 'K' : '?';
        return kinds;
    }
    /**
     * Where kickTo walks for a shot at target from where the player stands now: the kick's place
     * 0.03 m short along its direction, which goes to direction.
     */
    static Vector2f kickStance(const MarkerPlayer& player, const Vector2f& target, float& direction) {
        task::Shoot probe(target, player.chooseKickFoot(target), true, nullptr);
        const task::BasicKick::KickParameter p = probe.calKickParameter();
        direction = p[task::BasicKick::kKickDirection];
        return Vector2f(p[task::BasicKick::kKickX], p[task::BasicKick::kKickY]) -
               Vector2f(math::cosDeg(direction), math::sinDeg(direction)) * 0.03f;
    }
    void setMode(serversetting::TPlayMode mode) {
        mClock.at(mClock.now() + 0.02f).mGameState.mPlayMode = mode;
    }
};

TEST_F(PlayerKickingTest, TheWidestOpeningBetweenOpponentsIsFound) {
    const float full = 2 * math::atan2Deg(1.05f, 2.0f);  // 55.4 degrees
    const struct {
        const char* what;
        std::vector<Vector2f> opponents;
        float aimY;      // NAN: only the sign of aimSign is checked
        int aimSign;
        float angle;
    } cases[] = {
        {"nobody: the whole mouth", {}, 0, 0, full},
        {"one straight between, halves equal: the lower one", {{8, 0}}, NAN, -1, full / 2},
        {"one above the middle: the wider lower half", {{8, 0.2f}}, NAN, -1, NAN},
        {"one below the middle: the wider upper half", {{8, -0.2f}}, NAN, 1, NAN},
        {"behind the ball or beyond the line: ignored", {{6, 0}, {9.5f, 0}}, 0, 0, full},
        {"outside the posts' directions: ignored", {{8, 1}}, 0, 0, full},
    };
    MarkerPlayer player;
    for (const auto& c : cases) {
        opponents(c.opponents);
        float angle = -1;
        const Vector2f aim = player.chooseLargestAttackAngle(9, -1.05f, 1.05f, Vector2f(7, 0), angle);
        EXPECT_FLOAT_EQ(aim.x(), 9) << c.what;
        if (!std::isnan(c.aimY))
            EXPECT_NEAR(aim.y(), c.aimY, 1e-4f) << c.what;
        else
            EXPECT_EQ(aim.y() > 0 ? 1 : -1, c.aimSign) << c.what;
        if (!std::isnan(c.angle))
            EXPECT_NEAR(angle, c.angle, 0.01f) << c.what;
        else
            EXPECT_GT(angle, full / 2) << c.what;
    }
}

TEST_F(PlayerKickingTest, TheKickingFootIsTheOneAwayFromTheSideThePlayerStandsOn) {
    const struct {
        Vector2f me;
        Vector2f target;
        bool left;
    } cases[] = {
        {{-0.2f, -0.05f}, {9, 0}, true},   // right of the kick line, seen along it
        {{-0.2f, 0.05f}, {9, 0}, false},
        {{0.2f, 0.05f}, {-9, 0}, true},    // kicking back: mirrored
        {{0.2f, -0.05f}, {-9, 0}, false},
    };
    MarkerPlayer player;
    for (const auto& c : cases) {
        place(c.me, 0, Vector2f(0, 0));
        EXPECT_EQ(player.chooseKickFoot(c.target), c.left) << c.me.x() << ' ' << c.me.y();
    }
}

TEST_F(PlayerKickingTest, APlayerCrossingTheKickLineKeepsWalkingToTheStanceItChose) {
    // Behind the ball on the kick line the side flips with every centimetre; the stance must not.
    MarkerPlayer player;
    const Vector2f target(9, 0);
    Vector2f first;
    for (const float y : {-0.02f, 0.02f, -0.01f, 0.03f}) {
        place(Vector2f(-0.4f, y), 0, Vector2f(0, 0));
        player.kickTo(target, true, false);
        ASSERT_EQ(queue(player), "W") << y;
        const Vector2f goal = player.headWalk()->getTarget();
        if (y == -0.02f)
            first = goal;
        EXPECT_NEAR((goal - first).length(), 0, 0.01f) << y;
    }
    // Clearly on the other side it changes foot: the stance moves across the line.
    place(Vector2f(-0.4f, 0.2f), 0, Vector2f(0, 0));
    player.kickTo(target, true, false);
    EXPECT_GT((player.headWalk()->getTarget() - first).length(), 0.05f);
}

TEST_F(PlayerKickingTest, ThePassPointIsTheMiddleOfTheTeammatesOpenCell) {
    MarkerPlayer player;
    place(Vector2f(-1, 0), 0, Vector2f(0, 0));
    wm().mTeammates[7] = Vector3f(2, 0, 0);
    // Box x 1..5, y -5..5 around (2.5, 0); nobody else: its middle.
    Vector2f p = player.calPassPoint(7);
    EXPECT_NEAR(p.x(), 3, 1e-4f);
    EXPECT_NEAR(p.y(), 0, 1e-4f);
    // An opponent at (3, 0) cuts at x = 2.75.
    wm().mOpponents[2] = Vector3f(3, 0, 0);
    p = player.calPassPoint(7);
    EXPECT_NEAR(p.x(), 1.875f, 1e-4f);
    EXPECT_NEAR(p.y(), 0, 1e-4f);
    // Unknown teammate: the unknown position moved 0.5 m toward the goal, no cell.
    p = player.calPassPoint(9);
    const Vector2f illegal(core::WorldModel::mIllegalPos.x(), core::WorldModel::mIllegalPos.y());
    const Vector2f expected = illegal + (Vector2f(9, 0) - illegal).normalized() * 0.5f;
    EXPECT_NEAR(p.x(), expected.x(), 0.01f);
    EXPECT_NEAR(p.y(), expected.y(), 0.01f);
}

TEST_F(PlayerKickingTest, KickToWalksToTheKicksStanceJustShortOfIt) {
    MarkerPlayer player;
    place(Vector2f(-2, 1), 0, Vector2f(0, 0));
    player.kickTo(Vector2f(5, 0), true, false);
    ASSERT_EQ(queue(player), "W");
    const task::Walk* walk = player.headWalk();
    task::Shoot probe(Vector2f(5, 0), player.chooseKickFoot(Vector2f(5, 0)), true, nullptr);
    const task::BasicKick::KickParameter p = probe.calKickParameter();
    const float d = p[task::BasicKick::kKickDirection];
    EXPECT_NEAR(walk->getTarget().x(), p[task::BasicKick::kKickX] - 0.03f * math::cosDeg(d), 1e-5f);
    EXPECT_NEAR(walk->getTarget().y(), p[task::BasicKick::kKickY] - 0.03f * math::sinDeg(d), 1e-5f);
    EXPECT_NEAR(walk->getDirection(), d, 1e-4f);
    EXPECT_TRUE(walk->isAvoidBall());
}

TEST_F(PlayerKickingTest, TheKickStartsOnceThePlayerStandsNearItsStance) {
    // The walk stops only within 0.01 m; a stance a few centimetres off, as the player's estimate
    // of its place jitters, starts the kick, while farther off or turned away the player walks on.
    struct Case {
        Vector2f offset;
        float turn;
        const char* queue;
    };
    const Case cases[] = {
        {Vector2f(0.02f, -0.02f), 3, "K"},
        {Vector2f(-0.03f, 0.0f), -4, "K"},
        {Vector2f(0.05f, 0.0f), 0, "W"},
        {Vector2f(0.0f, 0.0f), 8, "W"},
    };
    for (const Case& c : cases) {
        MarkerPlayer player;
        place(Vector2f(-2, 1), 0, Vector2f(0, 0));
        float d = 0;
        const Vector2f stance = kickStance(player, Vector2f(5, 0), d);
        place(stance + c.offset, d + c.turn, Vector2f(0, 0));
        player.kickTo(Vector2f(5, 0), true, false);
        EXPECT_EQ(queue(player), c.queue) << "offset " << c.offset.x() << ", " << c.offset.y() << ", turn " << c.turn;
    }
}

TEST_F(PlayerKickingTest, APlayerNearItsStanceButTurnedAwayTakesTheSlowWalkAfterAWhile) {
    // Stepping on the spot 0.05 m from the stance, turned 8 degrees away: the walk at first, the
    // slow walk once that has lasted kStanceSettleTime; farther off, the walk again.
    MarkerPlayer player;
    place(Vector2f(-2, 1), 0, Vector2f(0, 0));
    float d = 0;
    const Vector2f stance = kickStance(player, Vector2f(5, 0), d);
    const auto slowQueued = [&player] {
        for (const auto& t : player.mTask.getSubTasks())
            if (dynamic_cast<const task::WalkSlow*>(t.get()))
                return true;
        return false;
    };
    const float start = mClock.now();
    bool slowSeen = false;
    float slowAt = -1;
    for (int i = 0; i < 150 && !slowSeen; ++i) {
        mClock.at(mClock.now() + 0.02f);
        place(stance + Vector2f(0.05f, 0), d + 8, Vector2f(0, 0));
        player.kickTo(Vector2f(5, 0), true, false);
        slowSeen = slowQueued();
        slowAt = mClock.now() - start;
    }
    ASSERT_TRUE(slowSeen);
    EXPECT_GT(slowAt, soccer::Player::kStanceSettleTime);
    EXPECT_LT(slowAt, soccer::Player::kStanceSettleTime + 0.1f);
    player.mTask.clear();
    place(stance + Vector2f(0.5f, 0), d + 8, Vector2f(0, 0));
    player.kickTo(Vector2f(5, 0), true, false);
    EXPECT_FALSE(slowQueued());
}

TEST_F(PlayerKickingTest, ARunningKickGoesOnUntilThePlayModeChanges) {
    MarkerPlayer player;
    place(Vector2f(-2, 1), 0, Vector2f(0, 0));
    setMode(serversetting::PlayOn);
    setMode(serversetting::PlayOn);
    player.mTask.append(boost::make_shared<task::Shoot>(Vector2f(5, 0), true, true, nullptr));
    player.kickTo(Vector2f(5, 0), true, false);
    EXPECT_EQ(queue(player), "K");
    // A new mode: the kick is chosen again, and its approach waits behind the running one.
    setMode(serversetting::KickIn_Left);
    player.kickTo(Vector2f(5, 0), true, false);
    EXPECT_EQ(queue(player), "KW");
}

TEST_F(PlayerKickingTest, ShootDribblesFromAfarOrWithoutAnOpening) {
    MarkerPlayer player;
    // 6 m from the goal centre: no search, a dribble.
    place(Vector2f(2, 0), 0, Vector2f(3, 0));
    player.shoot();
    EXPECT_EQ(queue(player), "W");
    EXPECT_LT(player.mShotAimTime, 0);  // nothing searched, nothing kept
    // A wall across the mouth: the opening is below 5 degrees.
    player.mTask.clear();
    place(Vector2f(5, 0), 0, Vector2f(6, 0));
    std::vector<Vector2f> wall;
    for (int i = -4; i <= 4; ++i)
        wall.emplace_back(8, 0.15f * i);
    opponents(wall);
    player.shoot();
    EXPECT_EQ(queue(player), "W");
    EXPECT_LT(player.mShotAimAngle, 5);
}

TEST_F(PlayerKickingTest, ShootKicksOnlyWhenTheShotCarriesTheBallToTheAim) {
    // The ball 3 m before an empty goal: a shot that reaches 1.3 m is not taken, the ball is
    // dribbled on; one that reaches 6 m is. Without a table the reach counts as enough.
    const task::BasicKick::DistanceTable kept = task::BasicKick::mAnkleDist;
    const struct {
        const char* what;
        task::BasicKick::DistanceTable table;
        bool kicks;
    } cases[] = {
        {"short shot", {{-36.2f, 1.28f}, {-30.0f, 0.97f}}, false},
        {"long shot", {{-36.2f, 6.0f}}, true},
    };
    for (const auto& c : cases) {
        task::BasicKick::mAnkleDist = c.table;
        MarkerPlayer player;
        place(Vector2f(5, 0.5f), 0, Vector2f(6, 0.5f));
        player.shoot();
        const task::Walk* walk = player.headWalk();
        ASSERT_TRUE(walk) << c.what;
        const Vector2f aim = player.mShotAimPoint;
        const Vector2f target = aim + (aim - Vector2f(6, 0.5f)).normalized() * 0.5f;
        task::Shoot probe(target, player.chooseKickFoot(target), true, nullptr);
        const task::BasicKick::KickParameter p = probe.calKickParameter();
        const float d = p[task::BasicKick::kKickDirection];
        const Vector2f stance = Vector2f(p[task::BasicKick::kKickX], p[task::BasicKick::kKickY]) -
                                Vector2f(math::cosDeg(d), math::sinDeg(d)) * 0.03f;
        EXPECT_EQ((walk->getTarget() - stance).length() < 1e-3f, c.kicks) << c.what;
    }
    task::BasicKick::mAnkleDist = kept;
}

TEST_F(PlayerKickingTest, ABallOnTheGoalLineIsPushedInNotBackToTheMiddle) {
    // The ball 0.6 m before the goal line, the player beside it facing the side line.
    MarkerPlayer player;
    place(Vector2f(8.4f, 1.2f), 90, Vector2f(8.4f, 0.2f));
    player.shoot();
    const task::Walk* walk = player.headWalk();
    ASSERT_TRUE(walk);
    EXPECT_LT(std::fabs(walk->getDirection()), 45.0f);  // toward the goal, not toward (1.55, 0)
    EXPECT_LT(walk->getTarget().x(), 8.4f);              // from behind the ball
}

TEST_F(PlayerKickingTest, TheKeptShotAimWidensAfterAQuarterSecondAndExpiresAfterASecond) {
    MarkerPlayer player;
    place(Vector2f(5, 0.5f), 0, Vector2f(6, 0.5f));
    // An opponent above the middle: the aim is low.
    opponents({{8, 0.4f}});
    const float t0 = mClock.now();
    player.shoot();
    ASSERT_FLOAT_EQ(player.mShotAimTime, t0);
    const float lowAim = player.mShotAimPoint.y();
    const float lowAngle = player.mShotAimAngle;
    EXPECT_LT(lowAim, 0.4f);
    // The opponent moves low: the open part is now high but narrower; the low aim stays...
    opponents({{8, 0.1f}});
    mClock.at(t0 + 0.5f);
    player.shoot();
    EXPECT_FLOAT_EQ(player.mShotAimPoint.y(), lowAim);
    EXPECT_FLOAT_EQ(player.mShotAimAngle, lowAngle);
    // ...but not for ever: after a second the search of the moment counts.
    mClock.at(t0 + 1.1f);
    player.shoot();
    EXPECT_GT(player.mShotAimPoint.y(), -0.1f);
    EXPECT_FLOAT_EQ(player.mShotAimTime, t0 + 1.1f);
    // A wider opening replaces the kept one after a quarter of a second.
    opponents({});
    mClock.at(t0 + 1.4f);
    player.shoot();
    EXPECT_FLOAT_EQ(player.mShotAimTime, t0 + 1.4f);
}

TEST_F(PlayerKickingTest, ThePassTargetIsWorkedOutAnewForEachDeadBall) {
    MarkerPlayer player;
    place(Vector2f(-2, 1), 0, Vector2f(0, 0));
    setMode(serversetting::corner_kick_left);
    wm().mPassZoneI = 8;
    wm().mPassZoneJ = 2;
    player.pass(false);
    EXPECT_FLOAT_EQ(player.mPassTarget.x(), 8);
    EXPECT_FLOAT_EQ(player.mPassTarget.y(), -1);
    // The goalkeeper's zone changes during the same dead ball: the target stays.
    wm().mPassZoneI = 6;
    wm().mPassZoneJ = 4;
    setMode(serversetting::corner_kick_left);
    player.pass(false);
    EXPECT_FLOAT_EQ(player.mPassTarget.x(), 8);
    // Play goes on, and a later dead ball passes to the zone of its own time.
    setMode(serversetting::PlayOn);
    setMode(serversetting::KickIn_Left);
    player.pass(false);
    EXPECT_FLOAT_EQ(player.mPassTarget.x(), 4);
    EXPECT_FLOAT_EQ(player.mPassTarget.y(), 3);
}

}  // namespace
