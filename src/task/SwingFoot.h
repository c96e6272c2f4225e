#pragma once

#include "lib/math/TVector.h"
#include "task/MoveFoot.h"

namespace task {

/**
 * A key pose of a step: the swing foot at an offset from its standard place, lifted and turned,
 * the support foot at its standard place, and the torso at the given height over the middle of
 * the feet, turned half as far as the swing foot and leaning forward. A forward swing raises the
 * swing foot's toe by the toe pitch. Queued by a step, several at a time; think thread.
 */
class SwingFoot : public MoveFoot {
public:
    /**
     * left: the left foot swings. The second flag is the step's low-lift request, which the
     * step has already applied to the lift. offset (x, y) and lift in metres, yaw and toe pitch
     * in degrees, body height in metres over the ground.
     */
    SwingFoot(bool left, bool lowLift, const math::Vector2f& offset, float lift, float yaw, float toePitch,
              float bodyHeight, float duration, Task* parent);
};

}  // namespace task
