/*
 * Joins offset and lift into the foot's target, then places the torso; a y of exactly 0 is not
 * forward.
 */
#include "task/SwingFootSlow.h"

namespace task {

SwingFootSlow::SwingFootSlow(bool left, const math::Vector2f& offset, float lift, float yaw, float toePitch,
                             float bodyHeight, float duration, Task* parent)
    : MoveFoot(left, Vector3f(offset.x(), offset.y(), lift), yaw, duration, parent) {
    placeBodyOverFeet(bodyHeight, toePitch, offset.y() > 0);
}

}  // namespace task
