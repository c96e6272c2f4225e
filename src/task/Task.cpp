/*
 * Passes each cycle down the fronts of the queues until a task that overrides perform supplies the
 * action. The state questions take the same path, so an inner task answers through what it is
 * running. Ownership goes downward only: mParent is a plain pointer, so a parent has to outlive
 * any use of it by its sub-tasks.
 */
#include "task/Task.h"

#include <cmath>

#include "core/action/Action.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

Task::Task(float duration, Task* parent) : mDuration(duration), mParent(parent) {}

Task::~Task() = default;

float Task::now() {
    return core::WorldModel::GetSingleton().newest().mTime.mNow;
}

bool Task::isAchieveable() const {
    return mSubTaskList.empty() || mSubTaskList.front()->isAchieveable();
}

bool Task::isTerminable() const {
    return mSubTaskList.empty() || mSubTaskList.front()->isTerminable();
}

bool Task::isDone() const {
    if (mSubTaskList.empty())
        return true;
    // Work is still waiting, even if the front has just finished.
    if (mSubTaskList.size() > 1)
        return false;
    return mSubTaskList.front()->isDone();
}

Task::ActionPtr Task::perform() {
    if (mStartTime < 0)
        mStartTime = now();
    // Virtual: an override may queue new work here, as Walk does, so emptiness is tested only
    // afterwards.
    updateSubTaskList();
    if (mSubTaskList.empty())
        return ActionPtr();
    return mSubTaskList.front()->perform();
}

bool Task::revise(ConstTaskPtr /*task*/) {
    return false;
}

void Task::updateSubTaskList() {
    if (!mSubTaskList.empty() && mSubTaskList.front()->isDone())
        mSubTaskList.pop_front();
}

void Task::append(const TaskPtr& task) {
    // The other methods dereference the front without a null check and rely on this test.
    if (task)
        mSubTaskList.push_back(task);
}

void Task::clear() {
    mSubTaskList.clear();
}

bool Task::stop() {
    while (!mSubTaskList.empty()) {
        // Refers to the list's own element, so it is invalid after pop_front.
        const TaskPtr& first = mSubTaskList.front();
        if (first->isAchieveable() && !first->isTerminable())
            return false;
        mSubTaskList.pop_front();
    }
    return true;
}

Task::TaskPtr Task::getFirstSubTask() {
    return mSubTaskList.empty() ? TaskPtr() : mSubTaskList.front();
}

Task::ConstTaskPtr Task::getFirstSubTask() const {
    return mSubTaskList.empty() ? ConstTaskPtr() : ConstTaskPtr(mSubTaskList.front());
}

Task::ConstTaskPtr Task::getSecondSubTask() const {
    if (mSubTaskList.size() < 2)
        return ConstTaskPtr();
    return *std::next(mSubTaskList.begin());
}

bool Task::isRunningPathWithin(std::size_t limit) const {
    // The step to the next front runs only after the empty check. With limit 1, a task holding one
    // sub-task that itself queues two gives false.
    for (const Task* t = this;; t = t->mSubTaskList.front().get()) {
        if (t->mSubTaskList.empty())
            return true;
        if (t->mSubTaskList.size() > limit)
            return false;
    }
}

bool Task::isSubTaskOfAllLessThanTwo() const {
    return isRunningPathWithin(1);
}

bool Task::isSubTaskOfAllLessThanThree() const {
    return isRunningPathWithin(2);
}

bool Task::isFirstDoAction() const {
    // Before the first perform the start time is -1, which no game time from 0 up matches.
    return std::fabs(mStartTime - now()) < 0.0001f;
}

Task::ConstTaskPtr Task::getFirstOfAllSubTask() const {
    if (mSubTaskList.empty())
        return ConstTaskPtr();
    const TaskPtr& first = mSubTaskList.front();
    const ConstTaskPtr leaf = first->getFirstOfAllSubTask();
    // A null leaf means the first sub-task has nothing queued and is itself the leaf.
    return leaf ? leaf : ConstTaskPtr(first);
}

bool Task::isSubDone() const {
    const ConstTaskPtr leaf = getFirstOfAllSubTask();
    return leaf ? leaf->isDone() : isDone();
}

Task::ConstTaskPtr Task::getNextOfAllSubTask() const {
    if (!mParent)
        return ConstTaskPtr();
    const ConstTaskPtr second = mParent->getSecondSubTask();
    // Nothing waits behind this branch, so the search climbs one level.
    if (!second)
        return mParent->getNextOfAllSubTask();
    const ConstTaskPtr leaf = second->getFirstOfAllSubTask();
    return leaf ? leaf : second;
}

float Task::getRemainTime() const {
    if (mStartTime < 0)
        return mDuration;
    // Started at 10 with duration 0.2, at 10.15 this leaves 0.05. An open-ended task (-1) is
    // negative from the start, so the sign alone does not show that time ran out.
    return mStartTime + mDuration - now();
}

}  // namespace task
