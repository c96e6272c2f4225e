#pragma once

#include <list>

#include <boost/shared_ptr.hpp>

namespace action {
class Action;
}

namespace task {

/**
 * A motion task: a node of the motion tree with a planned duration, the game time of its first
 * perform, a non-owning link to the task that queued it and a queue of sub-tasks that it owns.
 * The front of the queue is the running sub-task; once it reports done, the next perform drops
 * it and runs its successor. Leaves produce the joint-speed command of the cycle; inner tasks
 * only decide what to queue.
 *
 * Time is the game time of the world model's newest perception, in seconds. The player owns the
 * root task; every task below it is held through a shared pointer in its parent's queue. Used on
 * the think thread only.
 */
class Task {
public:
    using TaskPtr = boost::shared_ptr<Task>;
    using ConstTaskPtr = boost::shared_ptr<const Task>;
    using ActionPtr = boost::shared_ptr<action::Action>;

    /** duration in seconds, -1 for open-ended; parent may be null. The queue starts empty. */
    Task(float duration, Task* parent);
    virtual ~Task();

    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    /** Whether the task can still do what it was built for: the running sub-task's answer, true when none. */
    virtual bool isAchieveable() const;
    /** Whether it may be cut off now without harm: the running sub-task's answer, true when none. */
    virtual bool isTerminable() const;
    /**
     * Whether it has finished: true with an empty queue, false with more than one sub-task, the
     * only sub-task's answer otherwise.
     */
    virtual bool isDone() const;
    /**
     * One cycle: stamps the start time on the first call, runs updateSubTaskList, then returns
     * the running sub-task's action, or null when the queue is empty.
     */
    virtual ActionPtr perform();
    /** Takes over a newer request of the same kind; the base refuses (false) and changes nothing. */
    virtual bool revise(ConstTaskPtr task);
    /** Drops the running sub-task when it reports done (at most one per call). */
    virtual void updateSubTaskList();

    /** Queues task at the end; a null task is ignored, so the queue never holds one. */
    void append(const TaskPtr& task);
    /** Releases every queued task. */
    void clear();
    /**
     * Removes sub-tasks from the front as long as they may be ended (terminable) or can no longer
     * do their job (not achievable). True when the queue is empty afterwards; false when a running
     * sub-task refused, which stays queued with everything behind it.
     */
    bool stop();

    TaskPtr getFirstSubTask();
    ConstTaskPtr getFirstSubTask() const;
    /** The second queued sub-task; null when fewer than two are queued. */
    ConstTaskPtr getSecondSubTask() const;
    /** The number of queued sub-tasks. */
    std::size_t getSubTaskCount() const { return mSubTaskList.size(); }
    /** The queue, front first, for reading. */
    const std::list<TaskPtr>& getSubTasks() const { return mSubTaskList; }

    /** True when no task on the running path (this one and its first sub-tasks down) queues more than one. */
    bool isSubTaskOfAllLessThanTwo() const;
    /** True when no task on the running path queues more than two. */
    bool isSubTaskOfAllLessThanThree() const;
    /** True in the cycle of the first perform: the start time is the newest game time. */
    bool isFirstDoAction() const;
    /** The leaf running below this task: the first sub-task's own running leaf, or the first sub-task; null when none. */
    ConstTaskPtr getFirstOfAllSubTask() const;
    /** isDone of the running leaf, or this task's own isDone when nothing is queued. */
    bool isSubDone() const;
    /**
     * The leaf that runs after this one, found through the parents: the parent's second
     * sub-task (its running leaf, or itself), else the parent's own next leaf; null without a
     * parent. Assumes this task is its parent's first sub-task.
     */
    ConstTaskPtr getNextOfAllSubTask() const;

    /** The duration before the first perform; then the time left, negative once it is over. */
    float getRemainTime() const;

    float getDuration() const { return mDuration; }
    float getStartTime() const { return mStartTime; }
    Task* getParent() const { return mParent; }

protected:
    /** The game time of the world model's newest perception, seconds. */
    static float now();

    float mDuration;
    float mStartTime = -1;
    Task* mParent;
    std::list<TaskPtr> mSubTaskList;

private:
    /** The running-path walk of the two isSubTaskOfAllLessThan tests. */
    bool isRunningPathWithin(std::size_t limit) const;
};

}  // namespace task
