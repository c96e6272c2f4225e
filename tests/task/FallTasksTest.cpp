// The fall and get-up tasks on stub keyframe records: which chain each plays, for how long,
// whether it may be cut short, the get-ups' choice and retry count, the goalkeeper's dive and
// hold, and the get-ups that nothing in the agent queues.

#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "FallStubs.h"
#include "task/Fall.h"
#include "task/GetUpFromDive.h"
#include "task/GetUpFromLie.h"
#include "task/KeepFall.h"
#include "task/LeftFall.h"
#include "task/LeftFallToDive.h"
#include "task/LeftFallToLie.h"
#include "task/MantodeaUpDirectly.h"
#include "task/MantodeaUpPre.h"
#include "task/PushUpDirectly.h"
#include "task/PushUpPre.h"
#include "task/RightFall.h"
#include "task/RightFallToDive.h"
#include "task/RightFallToLie.h"
#include "task/Roll.h"
#include "task/ShakeBody.h"

namespace {

using falltest::Body;
using task::KeyframeTask;
using Factory = std::function<boost::shared_ptr<KeyframeTask>()>;

class FallTasksTest : public falltest::FallStubTest {
protected:
    /** Gives the newest perception a force reading under id. */
    void touch(unsigned int id) {
        mClock.worldModel().mPerceptions.back()->mForceResistance.mFeedBacks[id] = {};
    }
    unsigned int footSensor(bool left) const {
        return dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot).getFootForceSensorId(left);
    }
    /** Lays the robot on its back in the back rise's starting pose, no rises counted; returns that body. */
    Body lieAtRiseStart() {
        task::GetUpFromLie::resetRiseCount();
        Body lying;
        lying.hip = falltest::kInLieStart;
        step(lying);
        return lying;
    }
    /** Performs t over seconds in server cycles; returns how many cycles it was not done. */
    int cyclesUntilDone(task::Task& t, float seconds) {
        int running = 0;
        for (float s = 0; s < seconds; s += falltest::kCycle) {
            t.perform();
            step(falltest::balanced());
            if (!t.isDone())
                ++running;
        }
        return running;
    }
};

TEST_F(FallTasksTest, EachTaskPlaysItsChainForTheChainsTime) {
    struct Case {
        const char* name;
        Factory make;
        const char* record;
        float duration;
        bool terminable;
    } cases[] = {
        {"LeftFallToLie", [] { return boost::make_shared<task::LeftFallToLie>(nullptr); }, "LFTL", 0.22f, false},
        {"RightFallToLie", [] { return boost::make_shared<task::RightFallToLie>(nullptr); }, "RFTL", 0.24f, false},
        {"LeftFallToDive", [] { return boost::make_shared<task::LeftFallToDive>(nullptr); }, "LFTLP", 0.26f, false},
        {"RightFallToDive", [] { return boost::make_shared<task::RightFallToDive>(nullptr); }, "RFTLP", 0.28f,
         false},
        {"Roll", [] { return boost::make_shared<task::Roll>(nullptr); }, "LRRolled", 0.66f, false},
        {"ShakeBody", [] { return boost::make_shared<task::ShakeBody>(nullptr); }, "wriggle", 0.72f, false},
        {"MantodeaUpDirectly", [] { return boost::make_shared<task::MantodeaUpDirectly>(nullptr); },
         "mantodea_lied2", 0.3f, false},
    };
    for (const Case& c : cases) {
        const auto t = c.make();
        EXPECT_EQ(t->getKeyframeTask(), c.record) << c.name;
        EXPECT_FLOAT_EQ(t->getDuration(), c.duration) << c.name;
        EXPECT_EQ(t->isTerminable(), c.terminable) << c.name;
        EXPECT_FALSE(t->isDone()) << c.name;
        // The first perform starts the chain in the keyframe player.
        EXPECT_TRUE(t->perform()) << c.name;
        EXPECT_FLOAT_EQ(t->getStartTime(), mTime) << c.name;
        EXPECT_EQ(keyframes().getLastRequest(), c.record) << c.name;
    }
}

TEST_F(FallTasksTest, AFallIsDoneWhenItsChainsTimeHasRunOut) {
    task::LeftFallToLie fall(nullptr);
    // 0.22 s: eleven cycles of 0.02 s, the last one leaves under a millisecond.
    EXPECT_EQ(cyclesUntilDone(fall, 0.5f), 10);
}

TEST_F(FallTasksTest, AMissingRecordMakesATaskThatIsDoneAtOnce) {
    keyframes().mTasks.erase("LFTL");
    task::LeftFallToLie fall(nullptr);
    EXPECT_FLOAT_EQ(fall.getDuration(), 0);
    EXPECT_TRUE(fall.isDone());
}

TEST_F(FallTasksTest, TheGetUpsChooseTheirChainFromThePoseAndTheRetryCount) {
    struct Case {
        const char* name;
        bool back;
        float hip;
        float retriesBefore;
        const char* record;
        float duration;
        float retriesAfter;
        /** The torso's fore/aft angle: level by default, below -115 head down. */
        float a0 = 0;
    } cases[] = {
        {"back, out of pose", true, falltest::kInNoPose, 0, "houqi_lv_init", 0.3f, 1},
        {"back, third failure", true, falltest::kInNoPose, 2, "houqi_lv_init", 0.3f, 3},
        {"back, after three failures", true, falltest::kInNoPose, 3, "houqi_lv_init_2", 0.5f, 0},
        {"back, in pose", true, falltest::kInLieStart + 0.9f, 3, "houqi_lv_start", 0.6f, 0},
        {"back, just out of pose", true, falltest::kInLieStart + 1.1f, 0, "houqi_lv_init", 0.3f, 1},
        {"front, out of pose", false, falltest::kInNoPose, 0, "qianqi_lv_init", 0.34f, 1},
        {"front, after three failures", false, falltest::kInNoPose, 3, "pushup_lv_init", 0.9f, 0},
        {"front, in pose", false, falltest::kInDiveStart - 6.9f, 3, "qianqi_lv_start_init", 0.5f, 0},
        {"front, just out of pose", false, falltest::kInDiveStart - 7.1f, 0, "qianqi_lv_init", 0.34f, 1},
        {"front, still in the stance", false, falltest::kInStance + 9.9f, 3, "qianqi_lv_init_fall_dive", 0.9f, 0},
        {"front, head down in pose", false, falltest::kInDiveStart, 0, "qianqi_lv_init", 0.34f, 1, -130},
        {"front, head down in the stance", false, falltest::kInStance, 0, "qianqi_lv_init", 0.34f, 1, -130},
        {"front, head down after three failures", false, falltest::kInDiveStart, 3, "pushup_lv_init", 0.9f, 0, -130},
        {"front, just short of head down, in pose", false, falltest::kInDiveStart, 0, "qianqi_lv_start_init", 0.5f, 0,
         -114},
    };
    for (const Case& c : cases) {
        Body b;
        b.hip = c.hip;
        b.a0 = c.a0;
        step(b);
        task::GetUpFromLie::resetRetryCount();
        task::GetUpFromDive::resetRetryCount();
        task::GetUpFromLie::resetRiseCount();
        task::GetUpFromDive::resetRiseCount();
        // Build failures up to the count wanted, out of every pose.
        Body away;
        step(away);
        for (int i = 0; i < c.retriesBefore; ++i) {
            if (c.back)
                task::GetUpFromLie(nullptr);
            else
                task::GetUpFromDive(nullptr);
        }
        step(b);
        boost::shared_ptr<KeyframeTask> t;
        if (c.back)
            t = boost::make_shared<task::GetUpFromLie>(nullptr);
        else
            t = boost::make_shared<task::GetUpFromDive>(nullptr);
        EXPECT_EQ(t->getKeyframeTask(), c.record) << c.name;
        EXPECT_FLOAT_EQ(t->getDuration(), c.duration) << c.name;
        const float retries =
            c.back ? task::GetUpFromLie::getRetryCount() : task::GetUpFromDive::getRetryCount();
        EXPECT_EQ(retries, c.retriesAfter) << c.name;
    }
}

TEST(GetUpFromLieGiveUp, ARiseGivesUpOnlyInItsWindowAfterEnoughCyclesLeaningBack) {
    struct Case {
        float sinceHold;
        int backLeanCycles;
        bool fails;
    } cases[] = {
        {0.19f, 10, false}, {0.2f, 3, true}, {0.5f, 2, false}, {0.5f, 3, true},
        {0.8f, 5, true},    {0.81f, 10, false}, {-0.5f, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task::GetUpFromLie::isRiseFailing(c.sinceHold, c.backLeanCycles), c.fails)
            << c.sinceHold << " s, " << c.backLeanCycles << " cycles";
}

TEST(GetUpFromLieGiveUp, AFailingRiseSwingsAgainOnceAndThenGivesUp) {
    using Early = task::GetUpFromLie::EarlyHold;
    struct Case {
        float sinceHold;
        int backLeanCycles;
        int reswings;
        Early next;
    } cases[] = {
        {0.1f, 10, 0, Early::GoOn},   {0.5f, 2, 0, Early::GoOn},    {0.5f, 2, 1, Early::GoOn},
        {0.9f, 10, 1, Early::GoOn},   {0.2f, 3, 0, Early::Reswing}, {0.8f, 10, 0, Early::Reswing},
        {0.2f, 3, 1, Early::GiveUp},  {0.5f, 5, 1, Early::GiveUp},  {0.5f, 5, 2, Early::GiveUp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task::GetUpFromLie::earlyHold(c.sinceHold, c.backLeanCycles, c.reswings), c.next)
            << c.sinceHold << " s, " << c.backLeanCycles << " cycles, " << c.reswings << " swung again";
}

TEST(GetUpFromLieFold, TheLegsWaitOnlyForArmsBehindAGoodRisesFold) {
    // Shoulder pitch (the rearmost) and hip pitch (the foremost), degrees: a good game rise's fold
    // every 0.04 s from 0.16 s after the swing began, then joint states in which the server froze a
    // lower arm against the thigh in games.
    struct Case {
        float shoulder;
        float hip;
        bool wait;
    } cases[] = {
        {-121, 33, false}, {-112, 42, false}, {-104, 51, false}, {-104, 60, false}, {-90, 69, false},
        {-76, 78, false},  {-61, 87, false},  {-47, 96, false},  {-30, 100, false}, {45, 100, false},
        {-118, 55, true},  {-84, 90, true},   {-84, 82, true},   {-98, 85, true},   {-60, 95, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task::GetUpFromLie::legsWaitForArms(c.shoulder, c.hip), c.wait) << c.shoulder << ", " << c.hip;
}

TEST(GetUpFromLieHold, TheWidePoseWaitsForThreeCyclesLeaningForwardUntilTheRiseGivesUp) {
    using Next = task::GetUpFromLie::HoldNext;
    struct Case {
        float held;
        int forwardCycles;
        Next next;
    } cases[] = {
        {0.48f, 3, Next::Wide}, {0.48f, 20, Next::Wide}, {0.48f, 2, Next::Lean}, {0.48f, 0, Next::Lean},
        {1.49f, 0, Next::Lean}, {1.49f, 3, Next::Wide},  {1.5f, 2, Next::GiveUp}, {1.5f, 3, Next::Wide},
        {3.0f, 0, Next::GiveUp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task::GetUpFromLie::holdNext(c.held, c.forwardCycles), c.next)
            << c.held << " s, " << c.forwardCycles << " cycles";
}

TEST(GetUpFromLieGiveUp, TheBackLeanComesFromTheAccelerometer) {
    struct Case {
        math::Vector3f acc;
        float lean;
    } cases[] = {
        {{0, 0, 9.81f}, 0},
        {{0, 9.81f, 0}, 90},
        {{0, 4.905f, 8.496f}, 30},
        {{0, -4.905f, 8.496f}, -30},
        {{3, 4.905f, 8.496f}, 30},  // a sideways jolt does not change it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(task::GetUpFromLie::backLean(c.acc), c.lean, 0.1f) << c.lean;
}

TEST_F(FallTasksTest, ABackRiseStillLeaningBackInItsHoldSwingsAgainThenLiesDownAndMayBeEnded) {
    // Stub chains: 0.1 s, then the hold; swinging again, 0.2 s, then the hold. The lean is watched
    // from 0.2 s into the hold, i.e. from the 15th cycle after the rise began, until 0.8 s into it;
    // after swinging again from 0.4 s (20 cycles) after that began. Before leanFrom the torso leans
    // a little forward, so that a rise that does not swing again ends with the chain at the 30th
    // cycle. With forwardAfterReswing it leans forward again once it swung again.
    struct Case {
        const char* name;
        float leanFrom;
        float lean;
        bool forwardAfterReswing;
        int reswingCycle;  // cycles performed when it swung again (0: never), or one more where game time rounds so
        bool givesUp;
        int endCycle;  // cycles performed when it gave up or the chain ended (or 80 did), or one more
    } cases[] = {
        // Not leaning forward at the hold's end, these lean forward on past the 80 cycles watched.
        {"upright", 0, 0, false, 0, false, 79},
        {"leaning forward", 0, -30, false, 0, false, 30},
        {"leaning back just under the limit", 0, 14, false, 0, false, 79},
        // Swung again, the rise gives up 0.2 s + 0.2 s later, where game time rounds so a cycle on.
        {"leaning back from the start", 0, 30, false, 16, true, 37},
        {"leaning back from the window's start", 0.3f, 30, false, 18, true, 39},
        // Leaning back at the hold's end, the rise leans forward on instead of ending.
        {"leaning back from two cycles before the hold's end", 0.56f, 30, false, 30, true, 51},
        {"leaning back, forward after swinging again", 0, 30, true, 16, false, 51},
    };
    for (const Case& c : cases) {
        const Body lying = lieAtRiseStart();
        task::GetUpFromLie rise(nullptr);
        ASSERT_EQ(rise.getKeyframeTask(), "houqi_lv_start") << c.name;
        int cycle = 0;
        int reswingCycle = 0;
        for (; cycle < 80 && !rise.isDone() && !rise.hasGivenUp(); ++cycle) {
            rise.perform();
            if (reswingCycle == 0 && rise.getKeyframeTask() == task::GetUpFromLie::kReswingRecord) {
                reswingCycle = cycle;
                EXPECT_EQ(keyframes().getLastRequest(), task::GetUpFromLie::kReswingRecord) << c.name;
                EXPECT_FLOAT_EQ(rise.getDuration(), 0.7f) << c.name;
            }
            Body b = lying;
            const bool back = (cycle + 1) * falltest::kCycle >= c.leanFrom && !(c.forwardAfterReswing && reswingCycle > 0);
            b.acc = falltest::gravityLeaning(back ? c.lean : -5);
            step(b);
        }
        EXPECT_EQ(rise.hasGivenUp(), c.givesUp) << c.name;
        EXPECT_GE(cycle, c.endCycle) << c.name;
        EXPECT_LE(cycle, c.endCycle + 1) << c.name;
        // It swings again in the window, from 0.3 s after the rise began (the 15th perform after
        // the first), once three cycles leant back.
        EXPECT_GE(reswingCycle, c.reswingCycle) << c.name;
        EXPECT_LE(reswingCycle, c.reswingCycle + 1) << c.name;
        if (!c.givesUp)
            continue;
        // It lies down (0.1 s, then the starting record's 0.3 s) and may be cut short only in
        // the starting pose.
        rise.perform();
        EXPECT_EQ(rise.getKeyframeTask(), "houqi_lv_give_up") << c.name;
        EXPECT_EQ(keyframes().getLastRequest(), "houqi_lv_give_up") << c.name;
        EXPECT_FLOAT_EQ(rise.getDuration(), 0.4f) << c.name;
        EXPECT_FALSE(rise.isDone()) << c.name;
        Body away = lying;
        away.hip = falltest::kInNoPose;
        step(away);
        rise.perform();
        EXPECT_FALSE(rise.isTerminable()) << c.name;
        step(lying);
        rise.perform();
        EXPECT_TRUE(rise.isTerminable()) << c.name;
        // Laid down where it sat, the next rise comes to the start by the variant, and the one
        // after that rises.
        EXPECT_EQ(task::GetUpFromLie(nullptr).getKeyframeTask(), "houqi_lv_init_2") << c.name;
        EXPECT_EQ(task::GetUpFromLie(nullptr).getKeyframeTask(), "houqi_lv_start") << c.name;
    }
}

TEST_F(FallTasksTest, ABackRiseLeaningBackAtTheEndOfItsHoldLeansForwardBeforeGoingOn) {
    // Stub chain: 0.1 s, then the 0.5 s hold, which ends 30 cycles after the rise began; the
    // rise gives up 1.5 s into the hold (81 cycles after it began, where game time rounds so)
    // unless the torso has leant forward of -2 degrees for three cycles by then.
    struct Case {
        const char* name;
        float lean;
        float forwardFrom;  // seconds after the rise began from which it leans 5 degrees forward
        bool leansForward;  // plays the lean record after the hold
        bool givesUp;
        int endCycle;
    } cases[] = {
        {"forward through the hold", -10, 99, false, false, 30},
        {"just forward enough", -2.5f, 99, false, false, 30},
        {"forward only in the hold's last two cycles", 5, 0.57f, true, false, 32},
        {"back, then forward 0.2 s after the hold", 5, 0.8f, true, false, 43},
        {"upright until it gives up", 0, 99, true, true, 82},
        {"back, under the lean that gives up early, until it gives up", 14, 99, true, true, 82},
    };
    for (const Case& c : cases) {
        const Body lying = lieAtRiseStart();
        task::GetUpFromLie rise(nullptr);
        ASSERT_EQ(rise.getKeyframeTask(), "houqi_lv_start") << c.name;
        bool leant = false;
        int cycle = 0;
        for (; cycle < 100 && !rise.isDone() && !rise.hasGivenUp(); ++cycle) {
            rise.perform();
            leant = leant || keyframes().mCurrentTaskName == task::GetUpFromLie::kLeanRecord;
            Body b = lying;
            const float lean = (cycle + 1) * falltest::kCycle >= c.forwardFrom ? -5 : c.lean;
            b.acc = falltest::gravityLeaning(lean);
            step(b);
        }
        EXPECT_EQ(leant, c.leansForward) << c.name;
        EXPECT_EQ(rise.hasGivenUp(), c.givesUp) << c.name;
        EXPECT_NEAR(cycle, c.endCycle, 1) << c.name;
        if (c.givesUp) {
            rise.perform();
            EXPECT_EQ(keyframes().getLastRequest(), "houqi_lv_give_up") << c.name;
        }
    }
}

TEST_F(FallTasksTest, RisesThatKeepFailingFromAReachedPoseTurnToTheVariant) {
    // A rise that leaves the robot down ends in its starting pose or, on the front, in the stance
    // ("pituipq"): each construction below finds one of them reached, as the failing rises of a
    // robot that fell while walking did. Only standing up in between clears the count.
    struct Step {
        float hip;
        bool stoodBefore;
        const char* record;
    };
    struct Case {
        bool back;
        std::vector<Step> steps;
    } cases[] = {
        {false,
         {{falltest::kInNoPose, false, "qianqi_lv_init"},
          {falltest::kInDiveStart, false, "qianqi_lv_start_init"},
          {falltest::kInStance, false, "qianqi_lv_init_fall_dive"},
          {falltest::kInStance, false, "qianqi_lv_init_fall_dive"},
          {falltest::kInDiveStart, false, "pushup_lv_init"},
          {falltest::kInStance, false, "qianqi_lv_init_fall_dive"},
          {falltest::kInDiveStart, false, "qianqi_lv_start_init"},
          {falltest::kInStance, true, "qianqi_lv_init_fall_dive"},
          {falltest::kInStance, false, "qianqi_lv_init_fall_dive"},
          {falltest::kInDiveStart, false, "qianqi_lv_start_init"},
          {falltest::kInStance, false, "pushup_lv_init"}}},
        {true,
         {{falltest::kInNoPose, false, "houqi_lv_init"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_init_2"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, true, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_start"},
          {falltest::kInLieStart, false, "houqi_lv_init_2"}}},
    };
    for (const Case& c : cases) {
        task::GetUpFromLie::resetRetryCount();
        task::GetUpFromDive::resetRetryCount();
        task::GetUpFromLie::resetRiseCount();
        task::GetUpFromDive::resetRiseCount();
        int i = 0;
        for (const Step& s : c.steps) {
            if (s.stoodBefore) {
                task::GetUpFromLie::resetRiseCount();
                task::GetUpFromDive::resetRiseCount();
            }
            Body b;
            b.hip = s.hip;
            step(b);
            const std::string record = c.back ? task::GetUpFromLie(nullptr).getKeyframeTask()
                                              : task::GetUpFromDive(nullptr).getKeyframeTask();
            EXPECT_EQ(record, s.record) << (c.back ? "back" : "front") << ", construction " << i;
            ++i;
        }
    }
}

TEST_F(FallTasksTest, AGetUpMayBeEndedOnlyWhileItReachesForItsStartAndOnceItIsThere) {
    struct Case {
        const char* name;
        bool back;
        float builtAt;
        float nowAt;
        bool terminable;
    } cases[] = {
        {"back, reaching, not there", true, falltest::kInNoPose, falltest::kInNoPose, false},
        {"back, reaching, there", true, falltest::kInNoPose, falltest::kInLieStart, true},
        {"back, rising", true, falltest::kInLieStart, falltest::kInLieStart, false},
        {"front, reaching, not there", false, falltest::kInNoPose, falltest::kInNoPose, false},
        {"front, reaching, there", false, falltest::kInNoPose, falltest::kInDiveStart + 5, true},
        {"front, rising", false, falltest::kInDiveStart, falltest::kInDiveStart, false},
    };
    for (const Case& c : cases) {
        Body b;
        b.hip = c.builtAt;
        step(b);
        boost::shared_ptr<KeyframeTask> t;
        if (c.back)
            t = boost::make_shared<task::GetUpFromLie>(nullptr);
        else
            t = boost::make_shared<task::GetUpFromDive>(nullptr);
        b.hip = c.nowAt;
        step(b);
        EXPECT_EQ(t->isTerminable(), c.terminable) << c.name;
    }
}

TEST_F(FallTasksTest, AGetUpHasFailedWhenItsTimeIsOverAndTheTorsoIsNotLevel) {
    task::GetUpFromLie getUp(nullptr);
    getUp.perform();
    EXPECT_FALSE(getUp.isGetUpFailed());
    for (int i = 0; i < 16; ++i)
        step(falltest::lied());
    EXPECT_TRUE(getUp.isGetUpFailed());
    Body level;
    level.a0 = 4;
    level.a1 = -4;
    step(level);
    EXPECT_TRUE(getUp.isDoneByAng());
    EXPECT_FALSE(getUp.isGetUpFailed());
}

TEST_F(FallTasksTest, TheDiveChoosesItsChainByTheFootThatPushesOff) {
    enum Feet { NONE, LEFT, RIGHT, LITERAL_0_AND_1 };
    struct Case {
        task::Direction side;
        Feet feet;
        const char* record;
        float duration;
    } cases[] = {
        {task::DIR_RIGHT, LEFT, "rightfall_pt_int_squat", 0.36f},
        {task::DIR_RIGHT, RIGHT, "rightfall_pt_init", 0.32f},
        {task::DIR_RIGHT, NONE, "rightfall_pt_init", 0.32f},
        {task::DIR_LEFT, RIGHT, "leftfall_pt_int_squat", 0.46f},
        {task::DIR_LEFT, LEFT, "leftfall_pt_init", 0.42f},
        // Readings under ids that are no foot's sensor are no contact.
        {task::DIR_RIGHT, LITERAL_0_AND_1, "rightfall_pt_init", 0.32f},
        {task::DIR_LEFT, LITERAL_0_AND_1, "leftfall_pt_init", 0.42f},
        {task::DIR_NULL, LEFT, "", 0},
    };
    ASSERT_NE(footSensor(true), 0u);
    ASSERT_NE(footSensor(true), 1u);
    for (const Case& c : cases) {
        step(falltest::balanced());
        if (c.feet == LEFT)
            touch(footSensor(true));
        if (c.feet == RIGHT)
            touch(footSensor(false));
        if (c.feet == LITERAL_0_AND_1) {
            touch(0);
            touch(1);
        }
        task::Fall fall(nullptr, c.side);
        EXPECT_EQ(fall.getKeyframeTask(), c.record) << c.side << " " << c.feet;
        EXPECT_FLOAT_EQ(fall.getDuration(), c.duration) << c.side << " " << c.feet;
        EXPECT_TRUE(fall.isTerminable());
    }
}

TEST_F(FallTasksTest, TheDiveEndsByTimeAndItsSideCanBeChangedWithoutItsChain) {
    task::Fall fall(nullptr, task::DIR_RIGHT);
    fall.SetDirection(task::DIR_LEFT);
    EXPECT_EQ(fall.getDirection(), task::DIR_LEFT);
    EXPECT_EQ(fall.getKeyframeTask(), "rightfall_pt_init");
    EXPECT_EQ(cyclesUntilDone(fall, 1.0f), 15);
    EXPECT_EQ(task::Fall(nullptr).getDirection(), task::DIR_NULL);
    EXPECT_TRUE(task::Fall(nullptr).isDone());
}

TEST_F(FallTasksTest, TheHoldKeepsRequestingItsSidesPoseAndIsNeverDone) {
    struct Case {
        task::Direction side;
        const char* record;
        float duration;
    } cases[] = {
        {task::DIR_RIGHT, "rightfall_pt_2_6", 0.52f},
        {task::DIR_LEFT, "leftfall_pt_2_6", 0.56f},
        {task::DIR_NULL, "leftfall_pt_2_6", 0.56f},
    };
    for (const Case& c : cases) {
        task::KeepFall hold(nullptr, c.side);
        EXPECT_FLOAT_EQ(hold.getDuration(), c.duration);
        EXPECT_TRUE(hold.isTerminable());
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(hold.perform());
            step(falltest::balanced());
            ASSERT_FALSE(hold.isDone()) << c.record << " cycle " << i;
        }
        EXPECT_LT(hold.getStartTime(), 0);
        EXPECT_EQ(keyframes().getLastRequest(), c.record);
    }
    task::KeepFall hold(nullptr);
    hold.SetDirection(task::DIR_RIGHT);
    EXPECT_FLOAT_EQ(hold.getDuration(), 0.52f);
    EXPECT_EQ(hold.getKeyframeTask(), "rightfall_pt_2_6");
}

TEST_F(FallTasksTest, TheTestFallsAreDoneAndTerminableAtOnce) {
    task::LeftFall left(nullptr);
    task::RightFall right(nullptr);
    for (task::KeyframeTask* t : {static_cast<task::KeyframeTask*>(&left), static_cast<task::KeyframeTask*>(&right)}) {
        EXPECT_EQ(t->getKeyframeTask(), "testfall");
        EXPECT_FLOAT_EQ(t->getDuration(), 0.62f);
        EXPECT_TRUE(t->isDone());
        EXPECT_TRUE(t->isTerminable());
        EXPECT_TRUE(t->perform());
    }
}

TEST_F(FallTasksTest, ThePreparationsChooseByTheHeadJointAndThePreparedPose) {
    struct Case {
        const char* name;
        float head;
        float hip;
        bool mantodea;
        const char* record;
        bool terminable;
    } cases[] = {
        {"head near 165", 150, falltest::kInNoPose, false, "push-upPrepared0.0", false},
        {"head near 115", 85, falltest::kInNoPose, false, "push-upPrepared0.1", true},
        {"head elsewhere", 40, falltest::kInNoPose, false, "push-upNotReady0.0", false},
        {"prepared", 0, -20, true, "mantodea_lied0", false},
        {"not prepared", 0, 20, true, "mantodea_lied1", true},
    };
    for (const Case& c : cases) {
        Body b;
        b.hip = c.hip;
        step(b);
        mClock.worldModel().mPerceptions.back()->mJointPerception.mJoints[0].mAngle = c.head;
        boost::shared_ptr<KeyframeTask> t;
        if (c.mantodea)
            t = boost::make_shared<task::MantodeaUpPre>(0, 0, nullptr);
        else
            t = boost::make_shared<task::PushUpPre>(0, 0, nullptr);
        EXPECT_EQ(t->getKeyframeTask(), c.record) << c.name;
        EXPECT_EQ(t->isTerminable(), c.terminable) << c.name;
    }
    EXPECT_TRUE(task::PushUpPre::shouldDo(task::KeepBalance::PS_DIVED, 0));
    EXPECT_TRUE(task::MantodeaUpPre::shouldDo(task::KeepBalance::PS_LYING, 0));
    EXPECT_TRUE(task::Roll::shouldDo(task::KeepBalance::PS_LEFT_FALL, 0));
    EXPECT_FALSE(task::Roll::shouldDo(task::KeepBalance::PS_RIGHT_FALL, 0));
}

TEST_F(FallTasksTest, ThePushUpWaitsForItsPreparedPoseThenRises) {
    Body b;
    b.hip = 30;
    step(b);
    EXPECT_EQ(task::PushUpDirectly(nullptr).getKeyframeTask(), "push-upNotReady0.0");
    b.hip = -20;
    step(b);
    EXPECT_EQ(task::PushUpDirectly(nullptr).getKeyframeTask(), "push-upPrepared1.0");
}

TEST_F(FallTasksTest, TheWatchedRiseAbortsWithoutTheRollAndEndsWithTheRecordOnANao) {
    struct Case {
        const char* name;
        float roll;
        bool aborted;
    } cases[] = {{"no roll", 0, true}, {"rolling", 120, false}};
    for (const Case& c : cases) {
        task::MantodeaUpDirectly rise(nullptr);
        Body b;
        b.gx = c.roll;
        rise.perform();
        // Into the window 0.11 to 0.17 s.
        for (int i = 0; i < 7; ++i) {
            step(b);
            rise.perform();
        }
        EXPECT_EQ(rise.isDone(), c.aborted) << c.name;
        EXPECT_EQ(keyframes().getLastRequest(), c.aborted ? "mantodea_lied1" : "mantodea_lied2") << c.name;
        if (c.aborted)
            continue;
        // Near its end it would lengthen itself while the body moves, but only for a camera 2.5 m
        // up: on a Nao it ends with its record.
        for (int i = 0; i < 6; ++i) {
            step(b);
            rise.perform();
        }
        EXPECT_TRUE(rise.isDone()) << c.name;
        EXPECT_FLOAT_EQ(rise.getExtendedTime(), 0) << c.name;
    }
}

}  // namespace
