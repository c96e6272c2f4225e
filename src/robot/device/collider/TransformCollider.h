#pragma once

#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

/** A collider that only moves the colliders below it; told apart by its type. */
class TransformCollider : public Collider {
public:
    TransformCollider() = default;
};

}  // namespace robot::device::collider
