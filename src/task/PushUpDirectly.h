#pragma once

#include "task/ExtendingGetUp.h"

namespace task {

/**
 * The push-up get-up from the front: "push-upNotReady0.0" until the pose "push-upPrepared0.1" is
 * reached within 30 degrees, then "push-upPrepared1.0", watched between 0.07 and 0.11 s for a roll
 * above 50 degrees per second (|g.y|, |g.z| below 10), aborting to "push-upPrepared0.1"; a torso
 * bone more than 2 m up would play "LRRolled". Nothing in the agent queues it. Think thread only.
 */
class PushUpDirectly : public ExtendingGetUp {
public:
    static const Watch kWatch;

    explicit PushUpDirectly(Task* parent);

    static bool shouldDo(int, int) { return false; }
    /** Whether the prepared pose "push-upPrepared0.1" is not yet reached within 30 degrees. */
    static bool isNotReady();
};

}  // namespace task
