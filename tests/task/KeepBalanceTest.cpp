// The balance watch driven through synthetic attitude, gyro, accelerometer and hip readings with
// time moving on in server cycles: confirmation, the task each posture calls for and after how
// long, the get-up cycle with its retries, the bound on controlled falls, and reset.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FallStubs.h"
#include "task/GetUpFromDive.h"
#include "task/GetUpFromLie.h"
#include "task/KeepBalance.h"

namespace {

using falltest::Body;
using task::KeepBalance;

class KeepBalanceTest : public falltest::FallStubTest {};

TEST_F(KeepBalanceTest, APostureIsConfirmedOnlyAfterItHasLastedMoreThanConfirmTime) {
    struct Case {
        const char* name;
        Body body;
        int state;
    } cases[] = {
        {"left fall", falltest::leftFall(), KeepBalance::PS_LEFT_FALL},
        {"right fall", falltest::rightFall(), KeepBalance::PS_RIGHT_FALL},
        {"dived", falltest::dived(), KeepBalance::PS_DIVED},
        {"lied", falltest::lied(), KeepBalance::PS_LIED},
        {"diving", falltest::diving(), KeepBalance::PS_DIVING},
        {"lying", falltest::lying(), KeepBalance::PS_LYING},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        // Five cycles in a row (0.08 s from the first) leave the confirmed posture as it was.
        for (int i = 0; i < 5; ++i) {
            step(c.body);
            KeepBalance::updateState();
            EXPECT_EQ(KeepBalance::mPossibleState, c.state) << c.name;
            EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED) << c.name << " cycle " << i;
        }
        step(c.body);
        KeepBalance::updateState();
        EXPECT_EQ(KeepBalance::mCurrentState, c.state) << c.name;
    }
}

TEST_F(KeepBalanceTest, TheFirstTestThatHoldsNamesTheCandidate) {
    // Side falls come before lying on the front or back, and those before falling.
    Body b = falltest::dived();
    b.acc = math::Vector3f(9, 0, 0);
    step(b);
    KeepBalance::updateState();
    EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_LEFT_FALL);
    b = falltest::lied();
    b.gx = 30;
    step(b);
    KeepBalance::updateState();
    EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_LIED);
}

TEST_F(KeepBalanceTest, AFallPersistsUntilTheRobotIsSeenLyingAndOnlyThenBalanceReturns) {
    for (int i = 0; i < 8; ++i) {
        step(falltest::leftFall());
        KeepBalance::updateState();
    }
    ASSERT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_LEFT_FALL);
    // No test fires any more, but the torso leans: still a left fall.
    Body leaning;
    leaning.a1 = -40;
    for (int i = 0; i < 10; ++i) {
        step(leaning);
        KeepBalance::updateState();
    }
    EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_LEFT_FALL);
    // Seen lying on the back, then nothing: balanced again.
    step(falltest::lied());
    KeepBalance::updateState();
    for (int i = 0; i < 6; ++i) {
        step(falltest::balanced());
        KeepBalance::updateState();
    }
    EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED);
}

TEST_F(KeepBalanceTest, ARobotSeenLyingStaysDownUntilItsTorsoIsUprightAgain) {
    // Propped at 60 degrees on another robot or the arms, the lying tests fire on some cycles and
    // not on others; between them the watch must not hand the robot back to the walk.
    struct Case {
        const char* name;
        Body lyingBody;
        Body between;
        int state;
        const char* record;  // what the watch plays after the hold; null for nothing
    };
    Body proppedBack;
    proppedBack.a0 = 60;
    Body proppedFront;
    proppedFront.a0 = -60;
    Body rolledOnBack;
    rolledOnBack.a0 = 50;
    rolledOnBack.a1 = 45;
    // Face down with the legs still stepping: the gyro swings the estimate back to upright, the
    // accelerometer reads no gravity along the torso's up axis.
    Body steppingFaceDown;
    steppingFaceDown.a0 = -10;
    steppingFaceDown.acc = math::Vector3f(0.5f, -5, -2);
    Body standing;
    standing.a0 = -12;
    standing.a1 = 4;
    const Case cases[] = {
        {"propped on the back", falltest::lied(), proppedBack, KeepBalance::PS_LIED, "houqi_lv_init"},
        {"propped on the front", falltest::dived(), proppedFront, KeepBalance::PS_DIVED, "qianqi_lv_init"},
        {"on the back, half rolled", falltest::lied(), rolledOnBack, KeepBalance::PS_LIED, "houqi_lv_init"},
        {"face down, legs stepping", falltest::dived(), steppingFaceDown, KeepBalance::PS_DIVED, "qianqi_lv_init"},
        {"up again after lying on the back", falltest::lied(), standing, KeepBalance::PS_BALANCED, nullptr},
        {"up again after lying on the front", falltest::dived(), standing, KeepBalance::PS_BALANCED, nullptr},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        // Seen lying for two cycles only: not confirmed yet, then the tests stop firing.
        watchCycle(c.lyingBody);
        watchCycle(c.lyingBody);
        bool acted = false;
        for (int i = 0; i < 25; ++i)
            acted = watchCycle(c.between) != nullptr || acted;
        EXPECT_EQ(KeepBalance::mCurrentState, c.state) << c.name;
        if (c.record) {
            EXPECT_TRUE(acted) << c.name;
            EXPECT_EQ(watchPlays(), c.record) << c.name;
        } else {
            EXPECT_FALSE(acted) << c.name;
            EXPECT_EQ(mWatch.getSubTaskCount(), 0u) << c.name;
        }
    }
}

TEST_F(KeepBalanceTest, AJoltWhileTheTorsoIsUprightIsNoFall) {
    // A foot landing while walking: one cycle of a side fall's accelerometer reading, the torso
    // upright before and after. The watch stays balanced and queues nothing. Upright includes the
    // estimate of a walking lean, which reads up to 30 degrees either way.
    Body walking;
    walking.a0 = -15;
    walking.a1 = 5;
    Body swaying;
    swaying.a0 = -24;
    swaying.a1 = -21;
    for (const Body& upright : {walking, swaying}) {
        for (const Body& jolt : {falltest::leftFall(), falltest::rightFall(), falltest::diving()}) {
            mWatch.reset();
            step(upright);
            mWatch.perform();
            step(jolt);
            mWatch.perform();
            for (int i = 0; i < 30; ++i) {
                step(upright);
                EXPECT_FALSE(mWatch.perform());
            }
            EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED) << "lean " << upright.a0;
            EXPECT_EQ(mWatch.getSubTaskCount(), 0u);
        }
    }
}

TEST_F(KeepBalanceTest, AWalkingLeanIsNoFallForwardOrBackward) {
    // A walk leans the torso forward by up to about 17 degrees, and the estimate of that lean reads
    // up to 30 while the torso sways on: the falling tests fire, but the torso leans too little.
    struct Case {
        const char* name;
        float a0;
        float gx;
    } cases[] = {
        {"forward, turning forward", -30, -30},
        {"forward, swaying both ways", -38, 0},
        {"backward, turning backward", 30, 30},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        for (int i = 0; i < 30; ++i) {
            Body b;
            b.a0 = c.a0;
            b.gx = c.gx != 0 ? c.gx : (i % 2 ? 40.0f : -40.0f);
            step(b);
            EXPECT_FALSE(mWatch.perform()) << c.name;
            EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_BALANCED) << c.name << " cycle " << i;
        }
        EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED) << c.name;
    }
}

TEST_F(KeepBalanceTest, AFallForwardIsConfirmedOncePastTheFallingLeanAndEndsWhenItLeansLess) {
    // Tipping over: the lean grows by 4 degrees a cycle from 20; the watch takes it from the first
    // cycle at kFallingLean on and confirms it on the sixth cycle it sees it.
    int confirmedAt = -1;
    float a0 = -20;
    for (int i = 0; i < 15 && confirmedAt < 0; ++i, a0 -= 4) {
        Body b;
        b.a0 = a0;
        b.gx = -200;
        step(b);
        KeepBalance::updateState();
        EXPECT_EQ(KeepBalance::mPossibleState == KeepBalance::PS_DIVING, -a0 >= KeepBalance::kFallingLean)
            << "lean " << -a0;
        if (KeepBalance::mCurrentState == KeepBalance::PS_DIVING)
            confirmedAt = i;
    }
    // 20 + 4 * 5 = 40 is the first lean that counts, confirmed on the sixth cycle seen.
    EXPECT_EQ(confirmedAt, 10);
    // Bouncing on the ground, no test fires, the torso still leans far: still falling.
    Body bounce;
    bounce.a0 = -60;
    bounce.gx = 50;
    step(bounce);
    KeepBalance::updateState();
    EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_DIVING);
    // Caught by the legs at a lean a walk may show: the fall is over.
    Body caught;
    caught.a0 = -30;
    step(caught);
    KeepBalance::updateState();
    EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_BALANCED);
}

TEST_F(KeepBalanceTest, TwoUpdatesInOneCycleActAsOne) {
    for (int i = 0; i < 5; ++i) {
        step(falltest::lied());
        KeepBalance::updateState();
        KeepBalance::updateState();
    }
    EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED);
    step(falltest::lied());
    KeepBalance::updateState();
    KeepBalance::updateState();
    EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_LIED);
}

TEST_F(KeepBalanceTest, EachPostureQueuesItsTaskOnceItHasBeenHeldLongEnough) {
    struct Case {
        const char* name;
        Body body;
        bool fallToDive;
        const char* record;  // what the queued task plays; null for no task at all
        float holdTime;
    } cases[] = {
        {"left fall", falltest::leftFall(), false, "LFTL", 0.3f},
        {"right fall", falltest::rightFall(), false, "RFTL", 0.3f},
        {"left fall to the front", falltest::leftFall(), true, "LFTLP", 0.3f},
        {"right fall to the front", falltest::rightFall(), true, "RFTLP", 0.3f},
        {"lied", falltest::lied(), false, "houqi_lv_init", 0.1f},
        {"dived", falltest::dived(), false, "qianqi_lv_init", 0.3f},
        {"lying", falltest::lying(), false, nullptr, 0},
        {"balanced", falltest::balanced(), false, nullptr, 0},
        // Falling forward only while still in the stance: otherwise the robot is left to land.
        {"diving out of the stance", falltest::diving(), false, nullptr, 0},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        mWatch.mFallToDive = c.fallToDive;
        const float start = mTime + falltest::kCycle;
        float queuedAt = -1;
        for (int i = 0; i < 50 && queuedAt < 0; ++i)
            if (watchCycle(c.body))
                queuedAt = mTime;
        if (!c.record) {
            EXPECT_LT(queuedAt, 0) << c.name << " queued " << watchPlays();
            continue;
        }
        ASSERT_GE(queuedAt, 0) << c.name;
        EXPECT_EQ(watchPlays(), c.record) << c.name;
        // The first cycle past the hold time, not one later.
        EXPECT_GT(queuedAt - start, c.holdTime) << c.name;
        EXPECT_LE(queuedAt - start, c.holdTime + falltest::kCycle + 1e-3f) << c.name;
    }
}

TEST_F(KeepBalanceTest, ALyingPostureConfirmedWhileStillFallingGetsTheGetUpOfWhereItLands) {
    // Lying on one side confirmed, then 0.4 s in the air (upright attitude, no gravity read),
    // then landed on the same or the other side: no get-up while in the air, then the get-up of
    // where it lies.
    Body inTheAir;
    inTheAir.acc = math::Vector3f(0.3f, 0.5f, 0.4f);
    const struct {
        Body first;
        Body landed;
        const char* record;
    } cases[] = {
        {falltest::dived(), falltest::lied(), "houqi_lv_init"},
        {falltest::lied(), falltest::dived(), "qianqi_lv_init"},
        {falltest::dived(), falltest::dived(), "qianqi_lv_init"},
    };
    for (const auto& c : cases) {
        mWatch.reset();
        for (int i = 0; i < 10 && KeepBalance::mCurrentState == KeepBalance::PS_BALANCED; ++i)
            ASSERT_FALSE(watchCycle(c.first)) << c.record;
        ASSERT_NE(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED) << c.record;
        for (int i = 0; i < 20; ++i)
            ASSERT_FALSE(watchCycle(inTheAir)) << c.record << " " << watchPlays();
        bool queued = false;
        for (int i = 0; i < 20 && !queued; ++i)
            queued = watchCycle(c.landed) != nullptr;
        ASSERT_TRUE(queued) << c.record;
        EXPECT_EQ(watchPlays(), c.record);
    }
}

TEST_F(KeepBalanceTest, FallingForwardInTheStanceQueuesTheFallToTheFront) {
    Body b = falltest::diving();
    b.hip = falltest::kInStance;
    for (int i = 0; i < 25; ++i)
        watchCycle(b);
    EXPECT_EQ(watchPlays(), "LFTLP");
}

TEST_F(KeepBalanceTest, PerformWithNothingQueuedAndBalanceReturnsNoAction) {
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(watchCycle(falltest::balanced()));
    EXPECT_EQ(mWatch.getSubTaskCount(), 0u);
}

TEST_F(KeepBalanceTest, AGetUpThatMayNotBeEndedIsNeverReplacedUntilItIsDone) {
    // Lying on the back out of the start pose: the get-up reaches for it first.
    for (int i = 0; i < 7; ++i)
        watchCycle(falltest::lied());
    ASSERT_EQ(watchPlays(), "houqi_lv_init");
    const auto first = mWatch.getFirstSubTask();
    // Its 0.3 s run while the pose is not reached: the same task all along.
    for (int i = 0; i < 14; ++i) {
        watchCycle(falltest::lied());
        EXPECT_EQ(mWatch.getFirstSubTask(), first) << i;
        EXPECT_EQ(mWatch.getSubTaskCount(), 1u);
    }
    // Pose reached: the next get-up rises, and is kept even though its pose stays reached. The
    // torso leans a little forward, as in a rise's hold that goes on into the wide pose.
    Body inPose = falltest::lied();
    inPose.hip = falltest::kInLieStart;
    inPose.acc = math::Vector3f(0, -0.86f, 9.77f);
    watchCycle(inPose);
    EXPECT_EQ(watchPlays(), "houqi_lv_start");
    EXPECT_EQ(task::GetUpFromLie::getRetryCount(), 0);
    const auto rising = mWatch.getFirstSubTask();
    for (int i = 0; i < 25; ++i) {
        watchCycle(inPose);
        EXPECT_EQ(mWatch.getFirstSubTask(), rising) << i;
    }
    // Its 0.6 s chain is over and the robot still lies: a fresh get-up.
    for (int i = 0; i < 6; ++i)
        watchCycle(inPose);
    EXPECT_NE(mWatch.getFirstSubTask(), rising);
}

TEST_F(KeepBalanceTest, ALyingRobotWhoseReadingsJoltIntoASideFallForACycleStillGetsItsNextGetUp) {
    // On the back or the front, out of the start pose, rocking: every fifth cycle the
    // accelerometer reads a side fall, alternately left and right, never long enough to confirm.
    for (const bool onBack : {true, false}) {
        mWatch.reset();
        const Body down = onBack ? falltest::lied() : falltest::dived();
        const char* start = onBack ? "houqi_lv_init" : "qianqi_lv_init";
        for (int i = 0; i < 25; ++i)
            watchCycle(down);
        ASSERT_EQ(watchPlays(), start) << onBack;
        const auto first = mWatch.getFirstSubTask();
        bool fresh = false;
        // The first start record is over well within 1.5 s.
        for (int i = 0; i < 75 && !fresh; ++i) {
            Body b = down;
            if (i % 5 == 4)
                b.acc = math::Vector3f(i % 10 == 4 ? 12.0f : -12.0f, b.acc.y(), b.acc.z());
            watchCycle(b);
            fresh = mWatch.getSubTaskCount() > 0 && mWatch.getFirstSubTask() != first;
        }
        EXPECT_TRUE(fresh) << onBack;
        EXPECT_EQ(KeepBalance::mCurrentState, onBack ? KeepBalance::PS_LIED : KeepBalance::PS_DIVED);
        EXPECT_EQ(watchPlays(), start) << onBack;
    }
}

TEST_F(KeepBalanceTest, FailedStartsLeadToTheVariantAfterThreeInARowOnBothSides) {
    struct Case {
        Body body;
        const char* start;
        const char* variant;
        float (*retries)();
    } cases[] = {
        {falltest::lied(), "houqi_lv_init", "houqi_lv_init_2", &task::GetUpFromLie::getRetryCount},
        {falltest::dived(), "qianqi_lv_init", "pushup_lv_init", &task::GetUpFromDive::getRetryCount},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        std::vector<std::string> played;
        task::Task::ConstTaskPtr last;
        for (int i = 0; i < 200 && played.size() < 5; ++i) {
            watchCycle(c.body);
            const auto first = mWatch.getFirstSubTask();
            if (first && first != last) {
                played.push_back(watchPlays());
                last = first;
            }
        }
        const std::vector<std::string> expected = {c.start, c.start, c.start, c.variant, c.start};
        EXPECT_EQ(played, expected);
        EXPECT_EQ(c.retries(), 1);
    }
}

TEST_F(KeepBalanceTest, RisesThatLeaveTheRobotDownCountUntilItIsSeenStanding) {
    struct Case {
        Body body;
        float hip;
        const char* rise;
        const char* variant;
        int (*rises)();
    } cases[] = {
        {falltest::lied(), falltest::kInLieStart, "houqi_lv_start", "houqi_lv_init_2",
         &task::GetUpFromLie::getRiseCount},
        {falltest::dived(), falltest::kInDiveStart, "qianqi_lv_start_init", "pushup_lv_init",
         &task::GetUpFromDive::getRiseCount},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        // Lying in the starting pose, rise after rise ends with the robot still down (the torso
        // leaning a little forward, so that a back rise's hold goes on to the chain's end).
        Body inPose = c.body;
        inPose.hip = c.hip;
        inPose.acc = math::Vector3f(0, -0.86f, 9.77f);
        std::vector<std::string> played;
        task::Task::ConstTaskPtr last;
        for (int i = 0; i < 400 && played.size() < 5; ++i) {
            watchCycle(inPose);
            const auto first = mWatch.getFirstSubTask();
            if (first && first != last) {
                played.push_back(watchPlays());
                last = first;
            }
        }
        const std::vector<std::string> expected = {c.rise, c.rise, c.rise, c.variant, c.rise};
        EXPECT_EQ(played, expected);
        ASSERT_EQ(c.rises(), 1);
        // Up again with nothing running: that rise did not fail. (Up, leaning a little forward,
        // the running rise's hold goes on to its chain's end.)
        Body up = falltest::balanced();
        up.acc = inPose.acc;
        for (int i = 0; i < 60; ++i)
            watchCycle(up);
        EXPECT_EQ(c.rises(), 0);
    }
}

TEST_F(KeepBalanceTest, ControlledFallsAreBoundedAndTheWatchTurnsToTheGetUp) {
    struct Case {
        Body body;
        const char* fall;
        std::set<std::string> getUp;  // the get-up of the side the torso leans to, and its variant
    } cases[] = {
        {falltest::leftFall(), "LFTL", {"houqi_lv_init", "houqi_lv_init_2"}},
        {[] { Body b = falltest::rightFall(); b.a0 = -30; return b; }(), "RFTL", {"qianqi_lv_init", "pushup_lv_init"}},
    };
    for (const Case& c : cases) {
        mWatch.reset();
        // The fall records end and the robot still lies on its side.
        std::vector<std::string> played;
        task::Task::ConstTaskPtr last;
        for (int i = 0; i < 150; ++i) {
            watchCycle(c.body);
            const auto first = mWatch.getFirstSubTask();
            if (first && first != last) {
                played.push_back(watchPlays());
                last = first;
            }
        }
        ASSERT_GE(played.size(), 4u);
        EXPECT_EQ(played[0], c.fall);
        EXPECT_EQ(played[1], c.fall);
        for (std::size_t i = 2; i < played.size(); ++i)
            EXPECT_EQ(c.getUp.count(played[i]), 1u) << i << ": " << played[i];
        EXPECT_EQ(KeepBalance::getFallTries(), KeepBalance::kMaxFallTries);
    }
}

TEST_F(KeepBalanceTest, FallsAreCountedAfreshOnceTheRobotWasSeenLying) {
    for (int i = 0; i < 60; ++i)
        watchCycle(falltest::leftFall());
    ASSERT_EQ(KeepBalance::getFallTries(), KeepBalance::kMaxFallTries);
    for (int i = 0; i < 30; ++i)
        watchCycle(falltest::lied());
    EXPECT_EQ(KeepBalance::getFallTries(), 0);
    mWatch.clear();
    for (int i = 0; i < 20; ++i)
        watchCycle(falltest::leftFall());
    EXPECT_EQ(watchPlays(), "LFTL");
}

TEST_F(KeepBalanceTest, ResetEmptiesTheQueueAndStartsEverythingAfresh) {
    for (int i = 0; i < 60; ++i)
        watchCycle(falltest::leftFall());
    // A rise begun on the front, then failed starts on both sides (a variant may just have
    // cleared a count).
    Body inPose = falltest::dived();
    inPose.hip = falltest::kInDiveStart;
    step(inPose);
    task::GetUpFromDive(nullptr);
    ASSERT_EQ(task::GetUpFromDive::getRiseCount(), 1);
    inPose = falltest::lied();
    inPose.hip = falltest::kInLieStart;
    step(inPose);
    task::GetUpFromLie(nullptr);
    ASSERT_EQ(task::GetUpFromLie::getRiseCount(), 1);
    step(falltest::leftFall());
    while (task::GetUpFromLie::getRetryCount() == 0)
        task::GetUpFromLie(nullptr);
    while (task::GetUpFromDive::getRetryCount() == 0)
        task::GetUpFromDive(nullptr);
    ASSERT_GT(mWatch.getSubTaskCount(), 0u);
    mWatch.reset();
    EXPECT_EQ(mWatch.getSubTaskCount(), 0u);
    EXPECT_EQ(KeepBalance::mCurrentState, KeepBalance::PS_BALANCED);
    EXPECT_EQ(KeepBalance::mPossibleState, KeepBalance::PS_BALANCED);
    EXPECT_EQ(KeepBalance::mLastPossibleState, KeepBalance::PS_BALANCED);
    EXPECT_FLOAT_EQ(KeepBalance::mStateKeepingStartTime, mTime);
    EXPECT_EQ(KeepBalance::getFallTries(), 0);
    EXPECT_EQ(task::GetUpFromLie::getRetryCount(), 0);
    EXPECT_EQ(task::GetUpFromDive::getRetryCount(), 0);
    EXPECT_EQ(task::GetUpFromLie::getRiseCount(), 0);
    EXPECT_EQ(task::GetUpFromDive::getRiseCount(), 0);
}

}  // namespace
