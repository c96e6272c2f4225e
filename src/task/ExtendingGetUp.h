#pragma once

#include <string>

#include "task/KeyframeTask.h"

namespace task {

/**
 * A get-up that watches its rising record. Early in that record (in a window of elapsed time) it
 * aborts to a safer record unless the gyro shows the expected roll about the torso's x axis; near
 * the record's end it may lengthen itself while the body still moves or a foot lacks ground
 * contact, up to a limit (2 s near a goal, 10 s elsewhere). The base of PushUpDirectly and
 * MantodeaUpDirectly, which nothing in the agent queues. Not to be cut short. Think thread only.
 */
class ExtendingGetUp : public KeyframeTask {
public:
    /** The parameters of one kind: the watched record, the abort window and gyro bounds, the abort record. */
    struct Watch {
        const char* watched;
        float windowFrom;
        float windowTo;
        /** The roll expected: |g.x| above this, |g.y| and |g.z| below sideLimit (degrees per second). */
        float rollLimit;
        float sideLimit;
        const char* abortRecord;
    };

    /** Stamps the start, applies the watch while the watched record plays, and requests the chain. */
    ActionPtr perform() override;

    /** The time added so far, seconds. */
    float getExtendedTime() const { return mExtendedTime; }

protected:
    ExtendingGetUp(const std::string& keyframeTask, const Watch& watch, Task* parent)
        : KeyframeTask(keyframeTask, parent), mWatch(watch) {}

    const Watch mWatch;
    float mExtendedTime = 0;
};

}  // namespace task
