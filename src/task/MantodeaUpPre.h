#pragma once

#include "task/KeyframeTask.h"

namespace task {

/**
 * Prepares a mantis-style get-up from the back: "mantodea_lied0" (not terminable) when the pose
 * "push-upPrepared0.1" is reached within 30 degrees, else "mantodea_lied1" (terminable). Nothing
 * in the agent queues it. Think thread only.
 */
class MantodeaUpPre : public KeyframeTask {
public:
    /** The two numbers are not used. */
    MantodeaUpPre(int, int, Task* parent);

    /** For a posture state of the balance watch: lying on the back or falling backward. */
    static bool shouldDo(int state, int /*unused*/) { return state == 0 || state == 1; }
};

}  // namespace task
