#pragma once

#include "task/KeyframeTask.h"

namespace task {

/**
 * A test fall to the left for trying fall records by hand: plays "testfall" while it is
 * performed. Like a task with nothing queued it reports done and terminable at once, so a queue
 * drops it on its next update. Nothing in the agent queues it. Think thread only.
 */
class LeftFall : public KeyframeTask {
public:
    explicit LeftFall(Task* parent) : KeyframeTask("testfall", parent, true) {}

    bool isDone() const override { return Task::isDone(); }
    bool isTerminable() const override { return Task::isTerminable(); }
};

}  // namespace task
