#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The effector of a hinge joint; its name is the one the joint command uses. */
class HingeJointEffector : public Effector {
public:
    HingeJointEffector() = default;
};

}  // namespace robot::device::effector
