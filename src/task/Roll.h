#pragma once

#include "task/KeyframeTask.h"

namespace task {

/**
 * Rolls a robot lying on its side over: plays "LRRolled", not to be cut short. Nothing in the
 * agent queues it. Think thread only.
 */
class Roll : public KeyframeTask {
public:
    explicit Roll(Task* parent) : KeyframeTask("LRRolled", parent) {}

    /** For a posture state of the balance watch: only a fall to the left is rolled out of. */
    static bool shouldDo(int state, int /*unused*/) { return state == 4; }
};

}  // namespace task
