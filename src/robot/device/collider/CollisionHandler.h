#pragma once

#include "robot/device/Device.h"

namespace robot::device::collider {

/** A handler of the simulation's collisions; told apart by its type. */
class CollisionHandler : public Device {
public:
    CollisionHandler() = default;
};

}  // namespace robot::device::collider
