// The shot: its stance geometry for both feet, the place and facing it needs, the ball-moved
// rule, its tables, and the timeline of a whole kick on stub keyframe records.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KickStubs.h"
#include "core/action/JointAction.h"
#include "task/MoveCoM.h"
#include "task/Shoot.h"
#include "task/Walk.h"

namespace {

using kicktest::KickStubTest;
using math::Vector2f;
using task::BasicKick;
using task::Shoot;

class ShootTest : public KickStubTest {
protected:
    /** Where the kick position lies from the ball in the body's own frame: (forward, left). */
    static Vector2f inBodyFrame(const BasicKick::KickParameter& p, const Vector2f& ball) {
        const float dir = p[BasicKick::kKickDirection];
        const Vector2f v(p[BasicKick::kKickX] - ball.x(), p[BasicKick::kKickY] - ball.y());
        return Vector2f(v.x() * math::cosDeg(dir) + v.y() * math::sinDeg(dir),
                        -v.x() * math::sinDeg(dir) + v.y() * math::cosDeg(dir));
    }

    /** The keyframe record the player is on after each cycle, from the kick's first perform until it is done. */
    std::vector<std::string> runUntilDone(task::Task& kick, float limit, float& doneAfter) {
        std::vector<std::string> played;
        const float start = mTime;
        doneAfter = -1;
        while (mTime - start < limit) {
            const auto action = kick.perform();
            EXPECT_TRUE(dynamic_cast<action::JointAction*>(action.get())) << "at " << mTime - start;
            const std::string& name = keyframes().mCurrentTaskName;
            if (played.empty() || played.back() != name)
                played.push_back(name);
            step();
            if (kick.isDone()) {
                doneAfter = mTime - start;
                break;
            }
        }
        return played;
    }
};

TEST_F(ShootTest, StandsBehindTheBallBesideTheKickingFootFacingTheKickTurnedTowardIt) {
    struct Case {
        const char* name;
        Vector2f ball;
        Vector2f target;
        bool left;
        float x, y, direction;
    } cases[] = {
        {"left foot along +x", {0, 0}, {5, 0}, true, -0.1382f, -0.0549f, 2},
        {"right foot along +x", {0, 0}, {5, 0}, false, -0.1382f, 0.0549f, -2},
        {"left foot along +y", {1, 2}, {1, 7}, true, 1.0549f, 1.8618f, 92},
        {"right foot toward the own goal", {0, 0}, {-5, 0}, false, 0.1382f, -0.0549f, 178},
        {"ball on the target: kick direction 0", {3, 3}, {3, 3}, false, 2.8618f, 3.0549f, -2},
    };
    for (const Case& c : cases) {
        setBall(c.ball.x(), c.ball.y());
        Shoot shot(c.target, c.left, false, nullptr);
        const BasicKick::KickParameter p = shot.calKickParameter();
        EXPECT_NEAR(p[BasicKick::kKickX], c.x, 1e-4) << c.name;
        EXPECT_NEAR(p[BasicKick::kKickY], c.y, 1e-4) << c.name;
        EXPECT_NEAR(p[BasicKick::kKickDirection], c.direction, 1e-4) << c.name;
        EXPECT_EQ(p[0], 0) << c.name;
        EXPECT_EQ(p[1], 0) << c.name;
        // In the body's own frame: 0.14 m behind the ball, 0.05 m off it toward the supporting foot.
        const Vector2f own = inBodyFrame(p, c.ball);
        EXPECT_NEAR(own.x(), -0.14f, 1e-4) << c.name;
        EXPECT_NEAR(own.y(), c.left ? -0.05f : 0.05f, 1e-4) << c.name;
        EXPECT_EQ(p, shot.getKickParameter()) << c.name;
    }
}

TEST_F(ShootTest, BeyondARightAngleTheStanceIsTakenInTheKickDirectionsFrame) {
    setBall(1, 1);
    kicktest::SwingKick kick(Vector2f(1, 6), Vector2f(-0.1f, 0.2f), 120, false);
    const BasicKick::KickParameter p = kick.calKickParameter();
    // Kick direction 90: the offset (-0.1 along it, 0.2 to its left) is (-0.2, -0.1) on the field.
    EXPECT_NEAR(p[BasicKick::kKickX], 0.8f, 1e-5);
    EXPECT_NEAR(p[BasicKick::kKickY], 0.9f, 1e-5);
    EXPECT_NEAR(p[BasicKick::kKickDirection], -30, 1e-5);
}

TEST_F(ShootTest, IsAchievableOnlyStrictlyWithinFiveCentimetresAndFiveDegreesOfTheKickParameter) {
    // No stance offset and no kick angle: the kick parameter is the ball's place and the kick
    // direction, so that the edges fall on exact numbers.
    setBall(0, 0);
    kicktest::SwingKick kick(Vector2f(5, 0), Vector2f(0, 0), 0, false);
    kick.calKickParameter();
    kicktest::SwingKick back(Vector2f(-5, 0), Vector2f(0, 0), 0, false);
    ASSERT_FLOAT_EQ(back.calKickParameter()[BasicKick::kKickDirection], 180);
    struct Case {
        const char* name;
        const BasicKick& kick;
        float x, y, direction;
        bool achievable;
    } cases[] = {
        {"on the spot", kick, 0, 0, 0, true},
        {"0.0499 m off in x", kick, 0.0499f, 0, 0, true},
        {"0.05 m off in x", kick, 0.05f, 0, 0, false},
        {"0.05 m off in y", kick, 0, -0.05f, 0, false},
        {"4.99 degrees off", kick, 0, 0, -4.99f, true},
        {"5 degrees off", kick, 0, 0, 5, false},
        {"4 degrees off across the half turn", back, 0, 0, -176, true},
        {"5 degrees off across the half turn", back, 0, 0, -175, false},
    };
    for (const Case& c : cases) {
        wm().mMyPos = math::Vector3f(c.x, c.y, 0);
        wm().mMyBodyDirection = c.direction;
        EXPECT_EQ(c.kick.isAchieveable(), c.achievable) << c.name;
    }
    // Before the kick parameter is computed it is zero.
    Shoot fresh(Vector2f(5, 0), false, false, nullptr);
    wm().mMyPos = math::Vector3f(0.01f, 0, 0);
    wm().mMyBodyDirection = 1;
    EXPECT_TRUE(fresh.isAchieveable());
}

TEST_F(ShootTest, TheBallMovedAwayEndsTheKickOnlyPastTheFirstTwoPhases) {
    struct Case {
        const char* playing;
        float moved;
        bool goesOn;
    } cases[] = {
        {"hu_kick4L", 0.06f, false}, {"hu_kick4R", 0.06f, false}, {"squat", 0.06f, false},
        {"null", 0.06f, false},      {"hu_kick3L", 0.06f, true},  {"hu_kick2L", 0.06f, true},
        {"hu_kick2R", 0.06f, true},  {"hu_kick3R", 0.06f, true},  {"hu_kick4L", 0.05f, true},
    };
    for (const Case& c : cases) {
        setBall(1, 1);
        Shoot shot(Vector2f(5, 0), true, false, nullptr);
        keyframes().mCurrentTaskName = "hu_kick4L";
        EXPECT_TRUE(shot.shouldContinueKick()) << "a fresh kick takes the reference";
        EXPECT_EQ(shot.getBallAtStart(), Vector2f(1, 1));
        setBall(1 + c.moved * 0.6f, 1 - c.moved * 0.8f);
        keyframes().mCurrentTaskName = c.playing;
        EXPECT_EQ(shot.shouldContinueKick(), c.goesOn) << c.playing << " moved " << c.moved;
    }
}

TEST_F(ShootTest, ChoosesTheSwingByTheDistanceAndTheAnkleAngleByItsTable) {
    struct Case {
        float distance;
        bool fullPower;
        float duration;
        float ankle;
    } cases[] = {
        {2.99f, false, 0.2f, 10}, {3.0f, false, 0.1f, 10}, {0.5f, true, 0.1f, 10},
        {6.0f, false, 0.1f, 10},  {9.0f, false, 0.1f, 20}, {7.5f, false, 0.1f, 10},
    };
    for (const Case& c : cases) {
        setBall(1, 2);
        Shoot shot(Vector2f(1 + c.distance, 2), false, c.fullPower, nullptr);
        EXPECT_FLOAT_EQ(shot.getDesiredDuration(), c.duration) << c.distance;
        // The table: 10 -> 5 m, 20 -> 10 m; 7.5 m is a tie, which the smaller key wins.
        EXPECT_FLOAT_EQ(shot.getDesiredAnkleAngle(), c.ankle) << c.distance;
    }
}

TEST_F(ShootTest, TheFirstShotLoadsTheTablesAndLaterOnesReadNoFile) {
    Shoot first(Vector2f(5, 0), false, false, nullptr);
    EXPECT_EQ(BasicKick::mAnkleDist, (BasicKick::DistanceTable{{10, 5}, {20, 10}}));
    EXPECT_EQ(BasicKick::mDurationDist, (BasicKick::DistanceTable{{0.1f, 5}, {0.2f, 2}}));
    mFiles.write("data/shoot_rankle-dist.data", "30 0 1\n");
    Shoot second(Vector2f(5, 0), false, false, nullptr);
    EXPECT_EQ(BasicKick::mAnkleDist.size(), 2u);
}

TEST_F(ShootTest, ShiftsTheWeightOverTheSupportingFootFirst) {
    const float h = model().getHalfFeetDistance();
    for (const bool left : {true, false}) {
        Shoot shot(Vector2f(5, 0), left, false, nullptr);
        ASSERT_EQ(shot.getSubTaskCount(), 2u);
        const auto& shifts = shot.getSubTasks();
        const auto* first = dynamic_cast<const task::MoveCoM*>(shifts.front().get());
        const auto* second = dynamic_cast<const task::MoveCoM*>(shifts.back().get());
        ASSERT_TRUE(first && second);
        EXPECT_FLOAT_EQ(first->getBodyTrans().pos().x(), 0);
        EXPECT_FLOAT_EQ(second->getBodyTrans().pos().x(), left ? 0.7f * h : -0.7f * h);
        EXPECT_FLOAT_EQ(second->getBodyTrans().pos().z(), task::Walk::mWalkHeight);
        EXPECT_FLOAT_EQ(first->getDuration(), 0.4f);
        EXPECT_EQ(first->getParent(), &shot);
    }
}

TEST_F(ShootTest, AKickShiftsThenPlaysItsFeetsChainThenStandsUntilItsTimeIsOver) {
    struct Case {
        bool left;
        std::vector<std::string> played;
        float duration;
    } cases[] = {
        // The first record counts as playing from the first cycle on, through the weight shift. The
        // stub "squat" lasts 0.5 s, so the 0.6 s of standing request it twice.
        {false, {"hu_kick2R", "hu_kick3R", "hu_kick4R", "null", "squat", "null", "squat"}, 0.3f + 0.8f + 0.6f},
        // The left chain is longer than the right one: the kick lasts as long as its own chain.
        {true, {"hu_kick2L", "hu_kick3L", "hu_kick4L", "null", "squat", "null", "squat"}, 0.9f + 0.8f + 0.6f},
    };
    for (const Case& c : cases) {
        setBall(0, 0);
        Shoot shot(Vector2f(5, 0), c.left, false, nullptr);
        const float start = mTime;
        float doneAfter = -1;
        const std::vector<std::string> played = runUntilDone(shot, 5, doneAfter);
        EXPECT_FLOAT_EQ(shot.getStartTime(), start);
        EXPECT_NEAR(shot.getDuration(), c.duration, 1e-5);
        EXPECT_NEAR(doneAfter, c.duration, 0.011f);
        EXPECT_TRUE(shot.getSubTasks().empty());
        EXPECT_EQ(played, c.played);
    }
}

TEST_F(ShootTest, TheWeightShiftTakesItsTwoSharesThenTheChainStarts) {
    setBall(0, 0);
    Shoot shot(Vector2f(5, 0), false, false, nullptr);
    const float start = mTime;
    for (int cycle = 0; cycle < 40; ++cycle) {
        shot.perform();
        EXPECT_EQ(shot.getSubTaskCount(), cycle < 20 ? 2u : 1u) << cycle;
        step();
    }
    shot.perform();
    EXPECT_EQ(shot.getSubTaskCount(), 0u);
    EXPECT_EQ(keyframes().getLastRequest(), "hu_kick2R");
    EXPECT_NEAR(keyframes().getTaskStartTime(), start + 0.8f, 2e-4);
}

TEST_F(ShootTest, ABallMovedDuringTheSwingEndsTheKickInTheStandingPose) {
    setBall(0, 0);
    Shoot shot(Vector2f(5, 0), false, false, nullptr);
    // Weight shift and the first two phases: the ball rolls off, the kick goes on.
    while (keyframes().mCurrentTaskName != "hu_kick4R") {
        shot.perform();
        step();
        setBall(0.1f, 0);
        ASSERT_FALSE(shot.isDone());
        ASSERT_LT(mTime, 102);
    }
    EXPECT_TRUE(shot.perform());
    EXPECT_EQ(keyframes().mCurrentTaskName, "squat");
    EXPECT_TRUE(shot.getSubTasks().empty());
    step();
    EXPECT_TRUE(shot.isDone());
}

}  // namespace
