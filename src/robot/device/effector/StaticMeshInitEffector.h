#pragma once

#include "robot/device/effector/InitEffector.h"

namespace robot::device::effector {

/** An init effector by another kind name; it keeps the name "InitEffector". */
class StaticMeshInitEffector : public InitEffector {
public:
    StaticMeshInitEffector() = default;
};

}  // namespace robot::device::effector
