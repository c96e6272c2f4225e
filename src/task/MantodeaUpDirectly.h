#pragma once

#include "task/ExtendingGetUp.h"

namespace task {

/**
 * The mantis-style get-up from the back: plays "mantodea_lied2", watched between 0.11 and 0.17 s
 * for a roll above 100 degrees per second (|g.y|, |g.z| below 26), aborting to "mantodea_lied1".
 * Nothing in the agent queues it. Think thread only.
 */
class MantodeaUpDirectly : public ExtendingGetUp {
public:
    static const Watch kWatch;

    explicit MantodeaUpDirectly(Task* parent) : ExtendingGetUp("mantodea_lied2", kWatch, parent) {}

    static bool shouldDo(int, int) { return false; }
};

}  // namespace task
