/*
 * Chooses a dive's keyframe chain once, at construction, from the side and the newest foot
 * contact, then plays it cycle by cycle through the base class.
 */
#include "task/Fall.h"

#include "core/worldmodel/WorldModel.h"

namespace task {

Fall::Fall(Task* parent) : Fall(parent, DIR_NULL) {}

Fall::Fall(Task* parent, Direction side)
    : KeyframeTask(chooseKeyframeTask(side), parent, true), mFallDirection(side) {}

std::string Fall::chooseKeyframeTask(Direction side) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    switch (side) {
    case DIR_RIGHT:
        return wm.hasFootForceReading(true) ? "rightfall_pt_int_squat" : "rightfall_pt_init";
    case DIR_LEFT:
        return wm.hasFootForceReading(false) ? "leftfall_pt_int_squat" : "leftfall_pt_init";
    default:
        return std::string();
    }
}

Task::ActionPtr Fall::perform() {
    // Stamped on the first call only; a negative start time means not yet started.
    if (mStartTime < 0)
        mStartTime = now();
    updateSubTaskList();
    return request();
}

}  // namespace task
