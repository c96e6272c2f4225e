#pragma once

#include <string>

#include "task/KeyframeTask.h"

namespace task {

/**
 * A lying robot waiting for its get-up: holds a get-up's starting pose (its start record, which the
 * keyframe player plays on and on) for a given time, so that the robot lies still, in the pose its
 * rise begins from, while another robot close by rises first. Queued by the balance watch, which
 * owns it through its queue; not cut short. Think thread only.
 */
class LieStill : public KeyframeTask {
public:
    /** Holds the pose of startRecord for seconds. */
    LieStill(Task* parent, const std::string& startRecord, float seconds);
};

}  // namespace task
