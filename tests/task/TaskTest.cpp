// The task framework: queue handling, the three tests, stop, the running-path walks and the time left,
// with small fake tasks whose answers the test sets.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/action/Actions.h"
#include "support/MotionClock.h"
#include "task/Task.h"

namespace {

using task::Task;

/** A task whose tests answer as set, and whose perform counts calls and returns its own action. */
class FakeTask : public Task {
public:
    // Passing a parent doesn't queue the task there: the parent's count stays at zero until append
    // is called. The duration defaults to -1, the value the tests also give their plain root
    // tasks.
    explicit FakeTask(Task* parent = nullptr, float duration = -1) : Task(duration, parent) {}

    bool isAchieveable() const override { return mAchievable; }
    bool isTerminable() const override { return mTerminable; }
    bool isDone() const override { return mDone; }
    // The base perform still runs, so a fake's own queue is worked through as usual, but its
    // result is dropped. The caller gets this fake's action even when a sub-task below has run.
    ActionPtr perform() override {
        ++mPerformed;
        Task::perform();
        return mAction;
    }

    // By default a fake is achievable, willing to stop and not yet done, so a test sets only the
    // answers that differ.
    bool mAchievable = true;
    bool mTerminable = true;
    bool mDone = false;
    int mPerformed = 0;
    // Each fake owns a separate object, so comparing the returned pointer tells which sub-task
    // ran.
    ActionPtr mAction = boost::make_shared<action::Actions>();
};

// The parent link is a raw pointer and queueing is a separate step, so tests can build tasks that
// are linked but not queued, or queued but not linked.
boost::shared_ptr<FakeTask> fake(Task* parent = nullptr) {
    return boost::make_shared<FakeTask>(parent);
}

class TaskTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so a time set in one test doesn't
    // carry over into the next.
    testsupport::MotionClock mClock;
};

TEST_F(TaskTest, EmptyTaskPerformsNothingAndAnswersTrueToEveryTest) {
    mClock.at(3.5f);
    Task root(-1, nullptr);
    EXPECT_FALSE(root.perform());
    EXPECT_FLOAT_EQ(root.getStartTime(), 3.5f);
    EXPECT_TRUE(root.isDone());
    EXPECT_TRUE(root.isTerminable());
    EXPECT_TRUE(root.isAchieveable());
}

TEST_F(TaskTest, TestsFollowTheRunningSubTask) {
    struct Case {
        int queued;
        bool firstDone;
        bool expectDone;
    } cases[] = {{1, false, false}, {1, true, true}, {2, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        Task root(-1, nullptr);
        auto first = fake(&root);
        first->mDone = c.firstDone;
        // Later fakes keep their default of true, so a false from the root can only come from the
        // first sub-task's answer.
        first->mTerminable = false;
        first->mAchievable = false;
        root.append(first);
        for (int i = 1; i < c.queued; ++i)
            root.append(fake(&root));
        // A done first sub-task is enough only when nothing waits behind it: one queued and done
        // gives true, two queued with the first done gives false.
        EXPECT_EQ(root.isDone(), c.expectDone) << c.queued << " queued, first done " << c.firstDone;
        EXPECT_FALSE(root.isTerminable());
        EXPECT_FALSE(root.isAchieveable());
    }
}

TEST_F(TaskTest, PerformDropsADoneFirstSubTaskAndRunsTheNextInTheSameCall) {
    mClock.at(1.0f);
    Task root(-1, nullptr);
    auto first = fake(&root);
    auto second = fake(&root);
    auto third = fake(&root);
    first->mDone = true;
    second->mDone = true;
    root.append(first);
    root.append(second);
    root.append(third);

    EXPECT_EQ(root.perform(), second->mAction);
    // The first was already done when the cycle began, so it is dropped without being performed.
    EXPECT_EQ(first->mPerformed, 0);
    EXPECT_EQ(second->mPerformed, 1);
    // At most one sub-task leaves per cycle: the second, done as well, still ran once.
    EXPECT_EQ(root.perform(), third->mAction);
    EXPECT_EQ(root.getSubTaskCount(), 1u);
}

TEST_F(TaskTest, AppendIgnoresANullTask) {
    Task root(-1, nullptr);
    root.append(Task::TaskPtr());
    EXPECT_EQ(root.getSubTaskCount(), 0u);
    EXPECT_FALSE(root.getFirstSubTask());
}

TEST_F(TaskTest, StopRemovesFromTheFrontUntilASubTaskRefuses) {
    struct Case {
        const char* what;
        bool achievable[3];
        bool terminable[3];
        bool expectStopped;
        std::size_t expectLeft;
    } cases[] = {
        {"all terminable", {true, true, true}, {true, true, true}, true, 0},
        {"first refuses", {true, true, true}, {false, true, true}, false, 3},
        {"second refuses", {true, true, true}, {true, false, true}, false, 2},
        {"first cannot go on, so it goes although it refuses", {false, true, true}, {false, true, true}, true, 0},
        {"third refuses", {true, true, true}, {true, true, false}, false, 1},
    };
    for (const Case& c : cases) {
        Task root(-1, nullptr);
        for (int i = 0; i < 3; ++i) {
            auto t = fake(&root);
            t->mAchievable = c.achievable[i];
            // Being unachievable outweighs a refusal. In the fourth case the first task answers
            // false to both and still goes, and the two willing ones behind it follow, leaving 0.
            t->mTerminable = c.terminable[i];
            root.append(t);
        }
        EXPECT_EQ(root.stop(), c.expectStopped) << c.what;
        // Removal isn't rolled back: when the second refuses, the first is already gone and 2
        // remain.
        EXPECT_EQ(root.getSubTaskCount(), c.expectLeft) << c.what;
    }
}

TEST_F(TaskTest, RunningPathWalksCountTheQueuesOnThePath) {
    // root -> walk -> (step, step[, step]); the walk's first step may queue swings too.
    struct Case {
        const char* what;
        int rootQueued;
        int walkQueued;
        int swingQueued;
        bool lessThanTwo;
        bool lessThanThree;
    } cases[] = {
        {"one entry per level", 1, 1, 1, true, true},
        {"walk holds two steps", 1, 2, 0, false, true},
        {"walk holds three steps", 1, 3, 0, false, false},
        {"two queued at the root", 2, 1, 0, false, true},
        {"three swings below the running step", 1, 1, 3, false, false},
        {"nothing below the walk", 1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        Task root(-1, nullptr);
        auto walk = fake(&root);
        root.append(walk);
        // Counting starts at 1 because the walk already takes the front place; the extra tasks
        // queue behind it, off the running path.
        for (int i = 1; i < c.rootQueued; ++i)
            root.append(fake(&root));
        for (int i = 0; i < c.walkQueued; ++i) {
            auto step = fake(walk.get());
            // Only the first step is on the running path, so swings are queued below it alone.
            if (i == 0) {
                for (int s = 0; s < c.swingQueued; ++s)
                    step->append(fake(step.get()));
            }
            walk->append(step);
        }
        // The limit holds for each queue by itself, not for their sum: one walk, one step and one
        // swing make three tasks, yet both checks pass. Two steps in the walk fail the first check
        // and pass the second.
        EXPECT_EQ(root.isSubTaskOfAllLessThanTwo(), c.lessThanTwo) << c.what;
        EXPECT_EQ(root.isSubTaskOfAllLessThanThree(), c.lessThanThree) << c.what;
    }
}

TEST_F(TaskTest, FirstOfAllSubTaskIsTheRunningLeaf) {
    Task root(-1, nullptr);
    EXPECT_FALSE(root.getFirstOfAllSubTask());
    auto walk = fake(&root);
    root.append(walk);
    EXPECT_EQ(root.getFirstOfAllSubTask(), walk);
    auto step = fake(walk.get());
    walk->append(step);
    walk->append(fake(walk.get()));
    // The walk's second step is queued but not running, so the search goes down through the front
    // entries only.
    EXPECT_EQ(root.getFirstOfAllSubTask(), step);

    step->mDone = true;
    EXPECT_TRUE(root.isSubDone());
    // The root's isDone asks the walk, whose own flag is still false, while isSubDone already sees
    // the finished step further down.
    EXPECT_FALSE(root.isDone());
}

TEST_F(TaskTest, NextOfAllSubTaskLooksThroughTheParents) {
    Task root(-1, nullptr);
    auto walk = fake(&root);
    auto nextWalk = fake(&root);
    root.append(walk);
    root.append(nextWalk);
    auto step = fake(walk.get());
    auto nextStep = fake(walk.get());
    walk->append(step);
    walk->append(nextStep);
    auto swing = fake(step.get());
    auto nextSwing = fake(step.get());
    step->append(swing);
    step->append(nextSwing);
    // With a swing below the next step, the search has to go down again after moving sideways;
    // returning nextStep itself would fail the test.
    auto laterSwing = fake(nextStep.get());
    nextStep->append(laterSwing);

    // The swing's successor is its sister; the last swing of a step leads into the next step's first.
    EXPECT_EQ(swing->getNextOfAllSubTask(), nextSwing);
    EXPECT_EQ(step->getNextOfAllSubTask(), laterSwing);
    // The last step of a walk leads into the next walk, a leaf itself.
    EXPECT_EQ(walk->getNextOfAllSubTask(), nextWalk);
    // The root has no parent whose queue could hold a successor.
    EXPECT_FALSE(root.getNextOfAllSubTask());
}

TEST_F(TaskTest, NextOfAllSubTaskOfAnOrphanIsNullEvenWhenQueued) {
    Task root(-1, nullptr);
    auto orphan = fake(nullptr);
    root.append(orphan);
    // This gives the orphan a neighbour in the queue, so the null result shows that the search
    // relies on the parent pointer and not on the queue the task sits in.
    root.append(fake(&root));
    EXPECT_FALSE(orphan->getNextOfAllSubTask());
}

TEST_F(TaskTest, RemainTimeIsTheDurationUntilTheFirstPerformThenCountsDown) {
    mClock.at(10.0f);
    for (const float duration : {-1.0f, 0.5f}) {
        Task t(duration, nullptr);
        // Before the first perform the clock plays no part, so even the negative duration comes
        // back unchanged.
        EXPECT_FLOAT_EQ(t.getRemainTime(), duration);
    }
    Task t(0.5f, nullptr);
    t.perform();
    // The clock hasn't moved since the first perform; once it has, the answer turns false.
    EXPECT_TRUE(t.isFirstDoAction());
    mClock.at(10.2f);
    EXPECT_FALSE(t.isFirstDoAction());
    // 0.5 - (10.2 - 10.0) = 0.3. Floats near 10 are about 1e-6 apart, too coarse for an exact
    // comparison of the difference, hence the wider tolerance.
    EXPECT_NEAR(t.getRemainTime(), 0.3f, 1e-5f);
    mClock.at(10.7f);
    // The time left isn't held at zero: 0.7 s after the start it is 0.5 - 0.7 = -0.2.
    EXPECT_NEAR(t.getRemainTime(), -0.2f, 1e-5f);
    // The start time is stamped once.
    t.perform();
    EXPECT_FLOAT_EQ(t.getStartTime(), 10.0f);
}

TEST_F(TaskTest, BaseReviseRefusesAndChangesNothing) {
    Task root(-1, nullptr);
    auto other = fake(&root);
    EXPECT_FALSE(root.revise(other));
    EXPECT_EQ(root.getSubTaskCount(), 0u);
    EXPECT_FLOAT_EQ(root.getDuration(), -1.0f);
}

TEST_F(TaskTest, ClearReleasesEveryQueuedTask) {
    Task root(-1, nullptr);
    auto kept = fake(&root);
    root.append(kept);
    root.append(fake(&root));
    root.clear();
    EXPECT_EQ(root.getSubTaskCount(), 0u);
    // The queue held the second reference, so a count of 1 proves that clear let go of it.
    EXPECT_EQ(kept.use_count(), 1);
}

}  // namespace
