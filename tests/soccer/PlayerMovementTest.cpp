// The movement and ball skills, observed through the walk they leave at the head of the motion
// queue: its target, direction and avoid-ball flag.

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "SoccerTestSupport.h"
#include "core/perception/GameState.h"
#include "lib/math/Angle.h"
#include "soccer/BallContest.h"
#include "soccer/FieldAngles.h"
#include "task/WalkSlow.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccertest::MarkerPlayer;

class PlayerMovementTest : public soccertest::SkillTest {};

/** A task that never ends by itself: a kick or a fall at the head of the queue. */
class Busy : public task::Task {
public:
    Busy() : Task(-1, nullptr) {}
    bool isDone() const override { return false; }
};

TEST_F(PlayerMovementTest, IsSpaceAheadSearchesAWiderSectorTheCloserTheBallIsToTheOwnGoal) {
    const struct {
        const char* what;
        float ballX;
        std::vector<std::pair<unsigned, Vector2f>> opponents;
        Vector2f target;
        unsigned found;
    } cases[] = {
        {"nobody", -9, {}, {9, 0}, 0},
        {"50 degrees off, ball at the own goal line: in the 60-degree sector", -9, {{5, {0.6f, 0.72f}}}, {9, 0}, 5},
        {"50 degrees off, ball in the opponent half: outside 30 degrees", 0, {{5, {0.6f, 0.72f}}}, {9, 0}, 0},
        {"ahead but farther than the distance", 0, {{5, {1.5f, 0}}}, {9, 0}, 0},
        {"two in the sector: the lower number", 0, {{7, {0.5f, 0}}, {3, {0.6f, 0.1f}}}, {9, 0}, 3},
        {"behind the player", 0, {{5, {-0.5f, 0}}}, {9, 0}, 0},
        {"toward the own goal, across the wrap", 0, {{5, {-0.6f, -0.1f}}, {6, {-0.6f, 0.1f}}}, {-9, 0}, 5},
    };
    MarkerPlayer player;
    for (const auto& c : cases) {
        wm().mBallPos = Vector3f(c.ballX, 0, 0.042f);
        wm().mOpponents.clear();
        for (const auto& [unum, pos] : c.opponents)
            wm().mOpponents[unum] = Vector3f(pos.x(), pos.y(), 0);
        EXPECT_EQ(player.isSpaceAhead(c.target, 1), c.found) << c.what;
    }
}

TEST_F(PlayerMovementTest, GoToRevisesTheRunningWalkInsteadOfQueueingAnother) {
    MarkerPlayer player;
    player.goTo(Vector2f(2, 1), 30.0f, true, false);
    player.goTo(Vector2f(3, -1), Vector2f(3, 0), false, false);
    ASSERT_EQ(player.mTask.getSubTaskCount(), 1u);
    const task::Walk* walk = player.headWalk();
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->getTarget().x(), 3);
    EXPECT_FLOAT_EQ(walk->getTarget().y(), -1);
    EXPECT_FLOAT_EQ(walk->getDirection(), 90);
    EXPECT_FALSE(walk->isAvoidBall());
}

TEST_F(PlayerMovementTest, BehindAnotherTaskOneWalkWaitsWithTheNewestGoal) {
    MarkerPlayer player;
    player.mTask.append(boost::make_shared<Busy>());
    for (int i = 0; i < 5; ++i) {
        mClock.at(mClock.now() + 0.02f);
        player.goTo(Vector2f(1.0f + i, 0), 0.0f, true, false);
    }
    ASSERT_EQ(player.mTask.getSubTaskCount(), 2u);
    const auto* waiting = dynamic_cast<const task::Walk*>(player.mTask.getSecondSubTask().get());
    ASSERT_TRUE(waiting);
    EXPECT_FLOAT_EQ(waiting->getTarget().x(), 5);
}

/** The queued walk's goal after one call of a skill. */
struct Goal {
    Vector2f target;
    float direction;
    bool avoidBall;
};

template <class Skill>
Goal goalOf(MarkerPlayer& player, Skill skill) {
    player.mTask.clear();
    skill();
    const task::Walk* walk = player.headWalk();
    EXPECT_TRUE(walk);
    if (!walk)
        return Goal{Vector2f(NAN, NAN), NAN, false};
    return Goal{walk->getTarget(), walk->getDirection(), walk->isAvoidBall()};
}

TEST_F(PlayerMovementTest, EverySkillGivesAFiniteGoalWithPlayerAndBallOnOnePoint) {
    playAs(2);
    MarkerPlayer player;
    // Start-up: player and ball both at the origin, the ball's stop point on the defenders' anchor.
    place(Vector2f(0, 0), 0, Vector2f(0, 0));
    const struct {
        const char* what;
        std::function<void()> skill;
    } skills[] = {
        {"walkToBall", [&] { player.walkToBall(); }},
        {"dribble to the ball itself", [&] { player.dribble(Vector2f(0, 0)); }},
        {"dribble", [&] { player.dribble(); }},
        {"clearBall", [&] { player.clearBall(); }},
        {"defense", [&] { player.defense(); }},
        {"shoot", [&] { player.shoot(); }},
        {"goTo facing its own target", [&] { player.goTo(Vector2f(1, 1), Vector2f(1, 1), true, false); }},
    };
    for (const auto& s : skills) {
        const Goal g = goalOf(player, s.skill);
        EXPECT_TRUE(math::isFinite(g.target) && std::isfinite(g.direction)) << s.what;
    }
    wm().mBallStopPos = Vector3f(-9, 0.5f, 0);  // on the central defender's anchor
    const Goal g = goalOf(player, [&] { player.runDefensePos(); });
    EXPECT_TRUE(math::isFinite(g.target) && std::isfinite(g.direction));
}

TEST_F(PlayerMovementTest, DribbleStraightBehindTheBallAimsAtTheBallPlusTheSideStep) {
    MarkerPlayer player;
    place(Vector2f(1, 0), 0, Vector2f(2, 0));
    const Goal g = goalOf(player, [&] { player.dribble(Vector2f(9, 0)); });
    EXPECT_NEAR(g.target.x(), 2, 1e-5f);
    EXPECT_NEAR(std::fabs(g.target.y()), 0.05f, 1e-5f);
    EXPECT_NEAR(g.direction, 0, 1e-4f);
    EXPECT_FALSE(g.avoidBall);
}

TEST_F(PlayerMovementTest, DribbleWithAnOpponentCloseAheadComesInStraightBehindTheBall) {
    MarkerPlayer player;
    place(Vector2f(1, 1), 0, Vector2f(2, 0));
    wm().mOpponents[4] = Vector3f(1.8f, 1.2f, 0);  // within 1 m, ahead toward the goal
    const Goal g = goalOf(player, [&] { player.dribble(Vector2f(9, 0)); });
    // a = 45 degrees: 0.2 x sin^2 = 0.1 m behind the ball on the target line.
    EXPECT_NEAR(g.target.x(), 1.9f, 1e-4f);
    EXPECT_NEAR(g.target.y(), 0, 1e-4f);
    EXPECT_NEAR(g.direction, 0, 1e-4f);
}

TEST_F(PlayerMovementTest, BallSkillsWaitBesideTheBallWhileAnotherRobotHasItFirst) {
    // The ball at (2, 0), the other robot 0.2 m beyond it: it pushes toward the own goal (-x), and
    // the player, coming from (1, 0.3), waits 0.5 m to its own side and 0.15 m toward that goal.
    // Its own goalkeeper (number 1 of the formation) it leaves the ball to from farther: it waits
    // kKeeperKeepOff from it, on its own side.
    playAs(2);
    perception::GameState::setUnum(2);
    const Vector2f me(1, 0.3f);
    const Vector2f hold(1.85f, 0.5f);
    const auto clearOfKeeper = [&](const Vector2f& keeper) {
        const Vector2f away = me - keeper;
        return keeper + away * (soccer::BallContest::kKeeperKeepOff / away.length());
    };
    const struct {
        const char* what;
        bool opponent;
        unsigned unum;
        Vector2f other;
        bool waits;
        Vector2f at;
    } cases[] = {
        {"an opponent at the ball first", true, 2, {2.2f, 0}, true, hold},
        {"a team-mate at the ball first", false, 3, {2.2f, 0}, true, hold},
        {"an opponent near, but not at the ball", true, 2, {2.5f, 0}, false, {}},
        {"our goalkeeper at the ball first", false, 1, {2.2f, 0}, true, clearOfKeeper({2.2f, 0})},
        {"our goalkeeper coming for the ball, nearer than the player", false, 1, {2.5f, 0}, true,
         clearOfKeeper({2.5f, 0})},
        {"our goalkeeper farther from the ball than the player", false, 1, {2.9f, 0.6f}, false, {}},
    };
    for (const auto& c : cases) {
        MarkerPlayer player;
        const struct {
            const char* name;
            std::function<void()> skill;
        } skills[] = {
            {"dribble", [&] { player.dribble(Vector2f(9, 0)); }},
            {"kickTo", [&] { player.kickTo(Vector2f(9, 0), true, false); }},
            {"clearBall", [&] { player.clearBall(); }},
            {"shoot", [&] { player.shoot(); }},
        };
        for (const auto& s : skills) {
            place(me, 0, Vector2f(2, 0));
            wm().mOpponents.clear();
            wm().mTeammates.clear();
            (c.opponent ? wm().mOpponents : wm().mTeammates)[c.unum] = Vector3f(c.other.x(), c.other.y(), 0.5f);
            const Goal g = goalOf(player, s.skill);
            const bool waiting = (g.target - c.at).length() < 1e-4f;
            if (c.waits) {
                EXPECT_TRUE(waiting) << c.what << ", " << s.name << ": goes to " << g.target.x() << ", " << g.target.y();
                EXPECT_NEAR(g.direction, soccer::angles::dir(c.at, Vector2f(2, 0)), 1e-3f) << c.what << ", " << s.name;
                EXPECT_TRUE(g.avoidBall) << c.what << ", " << s.name;
            } else {
                EXPECT_FALSE((g.target - hold).length() < 1e-4f) << c.what << ", " << s.name;
                EXPECT_FALSE((g.target - clearOfKeeper(c.other)).length() < 1e-4f) << c.what << ", " << s.name;
            }
        }
    }
}

TEST_F(PlayerMovementTest, WalksKeepClearOfRobotsDown) {
    // Our goalkeeper sits up in its get-up at (-7, 0); a walk to (-7.3, 0.2) from (-4, 0) stops
    // kDownKeepOff from its head, on the way from it to the wanted place.
    playAs(2);
    perception::GameState::setUnum(2);
    const Vector2f keeper(-7, 0);
    const Vector2f wanted(-7.3f, 0.2f);
    const Vector2f expected = keeper + (wanted - keeper) * (soccer::BallContest::kDownKeepOff / (wanted - keeper).length());
    const struct {
        const char* what;
        float headHeight;
        bool lost;  // seen a second before, out of sight now
        Vector2f target;
    } cases[] = {
        {"the keeper sitting up", 0.3f, false, expected},
        {"the keeper standing", 0.5f, false, wanted},
        {"the keeper seen sitting up a second ago", 0.3f, true, expected},
    };
    for (const auto& c : cases) {
        MarkerPlayer player;
        place(Vector2f(-4, 0), 180, Vector2f(-5, 2));
        wm().mOpponents.clear();
        wm().mTeammates.clear();
        wm().mTeammates[1] = Vector3f(keeper.x(), keeper.y(), c.headHeight);
        player.mRobotsAround.update(wm().mOpponents, wm().mTeammates, 0.0f);
        if (c.lost) {
            wm().mTeammates.clear();
            player.mRobotsAround.update(wm().mOpponents, wm().mTeammates, 1.0f);
        }
        const Goal g = goalOf(player, [&] { player.goTo(wanted, 90.0f, true, false); });
        EXPECT_NEAR(g.target.x(), c.target.x(), 1e-4f) << c.what;
        EXPECT_NEAR(g.target.y(), c.target.y(), 1e-4f) << c.what;
        EXPECT_NEAR(g.direction, 90.0f, 1e-4f) << c.what;
        player.mTask.clear();
        player.goToSlow(wanted, 90.0f, true, false);
        const auto* slow = dynamic_cast<const task::WalkSlow*>(player.mTask.getFirstSubTask().get());
        ASSERT_TRUE(slow) << c.what;
        EXPECT_NEAR(slow->getTarget().x(), c.target.x(), 1e-4f) << c.what << ", slow";
        EXPECT_NEAR(slow->getTarget().y(), c.target.y(), 1e-4f) << c.what << ", slow";
    }
}

TEST_F(PlayerMovementTest, DribbleChoicesMirrorWithThePosition) {
    // Each case and its mirror image in the target line must give mirrored goals, also where the
    // directions wrap through 180 degrees and where a push-through is decided.
    const struct {
        const char* what;
        Vector2f me, ball, target;
    } cases[] = {
        {"approach from behind, off the line", {-1, 0.3f}, {0, 0}, {9, 0}},
        {"approach toward the own goal, across the wrap", {1, 0.3f}, {0, 0}, {-9, 0}},
        {"close, 70 degrees off the line", {-0.15f * 0.342f, 0.15f * 0.94f}, {0, 0}, {9, 0}},
        {"close, 20 degrees off the line", {-0.15f * 0.94f, 0.15f * 0.342f}, {0, 0}, {9, 0}},
        {"close, toward the own goal, 30 degrees off", {0.13f, 0.075f}, {0, 0}, {-9, 0}},
    };
    for (const auto& c : cases) {
        Goal goals[2];
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? 1.0f : -1.0f;
            MarkerPlayer player;
            const Vector2f me(c.me.x(), s * c.me.y()), ball(c.ball.x(), s * c.ball.y());
            place(me, math::atan2Deg(ball.y() - me.y(), ball.x() - me.x()), ball);
            // The side kept from farther away mirrors too.
            wm().mDribbleOnRight = side == 0;
            goals[side] = goalOf(player, [&] { player.dribble(Vector2f(c.target.x(), s * c.target.y())); });
        }
        EXPECT_NEAR(goals[0].target.x(), goals[1].target.x(), 1e-4f) << c.what;
        EXPECT_NEAR(goals[0].target.y(), -goals[1].target.y(), 1e-4f) << c.what;
        EXPECT_NEAR(math::normalizeAngle(goals[0].direction + goals[1].direction), 0, 1e-3f) << c.what;
    }
}

TEST_F(PlayerMovementTest, DribbleSideIsKeptOnceClose) {
    MarkerPlayer player;
    place(Vector2f(-1, -0.3f), 0, Vector2f(0, 0));  // right of the line, seen toward the target
    player.dribble(Vector2f(9, 0));
    EXPECT_TRUE(wm().mDribbleOnRight);
    place(Vector2f(-0.3f, 0.1f), 0, Vector2f(0, 0));  // now left of it, but close
    player.dribble(Vector2f(9, 0));
    EXPECT_TRUE(wm().mDribbleOnRight);
}

TEST_F(PlayerMovementTest, DribbleWithoutATargetAimsAtTheGoalNearItAndAtTheWidestGapElsewhere) {
    MarkerPlayer player;
    place(Vector2f(6.5f, 0.5f), 0, Vector2f(7.5f, 0.5f));
    wm().mOpponents[2] = Vector3f(8, 0.5f, 0.5f);  // would block the gap search, which is not made
    const Goal nearGoal = goalOf(player, [&] { player.dribble(); });
    EXPECT_LT(nearGoal.direction, 0);  // toward (9, 0) from (7.5, 0.5)
    wm().mOpponents.clear();
    place(Vector2f(-1, 2), 0, Vector2f(0, 2));
    const Goal open = goalOf(player, [&] { player.dribble(); });
    // The widest gap on x = 8 from (0, 2) with nobody there: the middle of -4.2 to 4.2 as seen.
    const float low = math::atan2Deg(-6.2f, 8.0f), high = math::atan2Deg(2.2f, 8.0f);
    EXPECT_NEAR(open.direction, (low + high) / 2, 0.1f);
}

TEST_F(PlayerMovementTest, ClearBallWalksThroughTheBallUnlessThatSendsItAtTheOwnGoal) {
    MarkerPlayer player;
    // Between the ball and the own goal, facing away from it: through the ball.
    place(Vector2f(-6, 0), 0, Vector2f(-5, 0));
    const Goal through = goalOf(player, [&] { player.clearBall(); });
    EXPECT_NEAR(through.target.x(), -5 + 0.168f, 1e-4f);
    EXPECT_NEAR(through.target.y(), 0, 1e-4f);
    EXPECT_FALSE(through.avoidBall);
    // On the far side, facing the own goal: back to the goal, around the ball.
    place(Vector2f(-4, 0.2f), 180, Vector2f(-5, 0));
    const Goal back = goalOf(player, [&] { player.clearBall(); });
    EXPECT_FLOAT_EQ(back.target.x(), -9.6f);
    EXPECT_FLOAT_EQ(back.target.y(), 0);
    EXPECT_TRUE(back.avoidBall);
    // Wide on the right wing, where the widened goal sector reaches past 180 degrees: a player
    // pushing the ball along just under 180 still sends it at the own goal line, not clear.
    place(Vector2f(-4.5f, -2.98f), 180, Vector2f(-5, -3));
    const Goal wide = goalOf(player, [&] { player.clearBall(); });
    EXPECT_FLOAT_EQ(wide.target.x(), -9.6f);
}

TEST_F(PlayerMovementTest, RunDefensePosStandsOnTheLineFromTheRolesAnchorToTheBallsStop) {
    const struct {
        unsigned number;  // of formation.conf's "2v2"
        Vector2f stop;
        Vector2f target;
    } cases[] = {
        {3, {-3, 0.5f}, {-5.292f, 0.5f}},    // central defender: anchor (-9, 0.5), 0.618 of 6 m
        {7, {-3, -0.5f}, {-5.292f, -0.5f}},  // sweeper: anchor (-9, -0.5)
        {3, {-7, 0.5f}, {-7.5f, 0.5f}},      // at least 1.5 m out
        {3, {-8.5f, 0.5f}, {-8.5f, 0.5f}},   // but never beyond the stop point
        {8, {-3, 0}, {-5.292f, 0}},          // central midfielder: anchor (-9, 0)
    };
    for (const auto& c : cases) {
        playAs(c.number);
        MarkerPlayer player;
        place(Vector2f(-2, 3), 0, c.stop);
        const Goal g = goalOf(player, [&] { player.runDefensePos(); });
        EXPECT_NEAR(g.target.x(), c.target.x(), 1e-3f) << c.number << " stop x " << c.stop.x();
        EXPECT_NEAR(g.target.y(), c.target.y(), 1e-3f) << c.number << " stop x " << c.stop.x();
        EXPECT_TRUE(g.avoidBall);
    }
}

}  // namespace
