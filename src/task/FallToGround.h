#pragma once

#include <string>

#include "task/KeyframeTask.h"

namespace task {

/**
 * A controlled fall: plays a keyframe chain that brings a robot that is going down anyway to the
 * ground in a lying pose from which a get-up starts, instead of letting it crash. The balance
 * watch queues the four kinds (LeftFallToLie, RightFallToLie, LeftFallToDive, RightFallToDive);
 * none may be cut short. Think thread only.
 */
class FallToGround : public KeyframeTask {
public:
    /**
     * Whether the torso lies tilted back past 70 degrees and within 10 degrees of level sideways.
     * Nothing asks this; the fall ends by its time.
     */
    bool isDoneByAng() const;

protected:
    FallToGround(const std::string& keyframeTask, Task* parent) : KeyframeTask(keyframeTask, parent) {}
};

}  // namespace task
