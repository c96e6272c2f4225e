/*
 * Requests the same side's lying pose every cycle; SetDirection swaps side, record and duration
 * together, and perform leaves the start time unset so the hold does not run out.
 */
#include "task/KeepFall.h"

namespace task {

KeepFall::KeepFall(Task* parent) : KeepFall(parent, DIR_NULL) {}

KeepFall::KeepFall(Task* parent, Direction side)
    : KeyframeTask(holdRecord(side), parent, true), mFallDirection(side) {}

const char* KeepFall::holdRecord(Direction side) {
    return side == DIR_RIGHT ? "rightfall_pt_2_6" : "leftfall_pt_2_6";
}

void KeepFall::SetDirection(Direction side) {
    mFallDirection = side;
    setKeyframeTask(holdRecord(side));
}

Task::ActionPtr KeepFall::perform() {
    updateSubTaskList();
    return request();
}

}  // namespace task
