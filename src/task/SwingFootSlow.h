#pragma once

#include "lib/math/TVector.h"
#include "task/MoveFoot.h"

namespace task {

/** The key pose of a slow step: the pose of a SwingFoot. Queued by a slow step; think thread. */
class SwingFootSlow : public MoveFoot {
public:
    SwingFootSlow(bool left, const math::Vector2f& offset, float lift, float yaw, float toePitch, float bodyHeight,
                  float duration, Task* parent);
};

}  // namespace task
