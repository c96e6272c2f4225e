#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The effector of a universal joint; its name is the one the joint command uses. */
class UniversalJointEffector : public Effector {
public:
    UniversalJointEffector() = default;
};

}  // namespace robot::device::effector
