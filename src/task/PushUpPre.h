#pragma once

#include "task/KeyframeTask.h"

namespace task {

/**
 * Prepares a push-up get-up from the front, by how far the head joint already is:
 * "push-upPrepared0.0" (not terminable) when joint 0 is within 20 degrees of 165; else
 * "push-upPrepared0.1" (terminable) when the camera is 0.8 m or more above the ground or joint 0 is
 * within 30 degrees of 115; else "push-upNotReady0.0" (not terminable). Nothing in the agent
 * queues it. Think thread only.
 */
class PushUpPre : public KeyframeTask {
public:
    /** The two numbers are not used. */
    PushUpPre(int, int, Task* parent);

    /** For a posture state of the balance watch: lying on the front or falling forward. */
    static bool shouldDo(int state, int /*unused*/) { return state == 2 || state == 3; }
    /** Always true. */
    static bool isNotReady() { return true; }
};

}  // namespace task
