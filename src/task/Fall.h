#pragma once

#include <string>

#include "task/Direction.h"
#include "task/KeyframeTask.h"

namespace task {

/**
 * The goalkeeper's dive: a deliberate fall to one side. To the right it plays
 * "rightfall_pt_int_squat" when the left foot touches the ground (the foot that pushes the body
 * over) and "rightfall_pt_init" otherwise; to the left, mirrored, "leftfall_pt_int_squat" when the
 * right foot touches, else "leftfall_pt_init". Foot contact is a force reading of that foot in the
 * newest perception. A side other than left or right plays nothing and is done at once. It may be
 * cut short at any time. The goalkeeper queues it on the player's task; think thread only.
 */
class Fall : public KeyframeTask {
public:
    /** No side: plays nothing. */
    explicit Fall(Task* parent = nullptr);
    Fall(Task* parent, Direction side);

    /** Stamps the start time, drops a finished sub-task and requests the chain. */
    ActionPtr perform() override;
    /** Whether it may be cut short: yes, as a task with nothing queued. */
    bool isTerminable() const override { return Task::isTerminable(); }

    /** Changes the side only; the chain chosen at construction and its time stay. */
    void SetDirection(Direction side) { mFallDirection = side; }
    Direction getDirection() const { return mFallDirection; }

    /** The chain a dive to side plays, from the newest foot contacts; empty for no side. */
    static std::string chooseKeyframeTask(Direction side);

private:
    Direction mFallDirection;
};

}  // namespace task
