#pragma once

#include "task/KeyframeTask.h"

namespace task {

/**
 * Wriggles the body to get free when stuck: plays "wriggle", not to be cut short. Nothing in the
 * agent queues it. Think thread only.
 */
class ShakeBody : public KeyframeTask {
public:
    explicit ShakeBody(Task* parent) : KeyframeTask("wriggle", parent) {}
};

}  // namespace task
