#pragma once

#include <string>

#include "task/Direction.h"
#include "task/KeyframeTask.h"

namespace task {

/**
 * The goalkeeper's hold after a dive: keeps requesting the lying pose of its side,
 * "rightfall_pt_2_6" for the right and "leftfall_pt_2_6" for any other side, which the keyframe
 * player restarts whenever it ends. It never stamps a start time, so its remaining time stays its
 * full duration and it is done only when that chain has no time at all: it holds until its owner
 * clears the queue. It may be cut short at any time. Think thread only.
 */
class KeepFall : public KeyframeTask {
public:
    /** No side: holds the left side's pose. */
    explicit KeepFall(Task* parent = nullptr);
    KeepFall(Task* parent, Direction side);

    /** Drops a finished sub-task and requests the hold, leaving the start time unset. */
    ActionPtr perform() override;
    bool isTerminable() const override { return Task::isTerminable(); }

    /** Changes the side: the hold record requested from now on and the duration become that side's. */
    void SetDirection(Direction side);
    Direction getDirection() const { return mFallDirection; }

    /** The hold record of a side. */
    static const char* holdRecord(Direction side);

private:
    Direction mFallDirection;
};

}  // namespace task
