#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The say effector of the agent; a marker without data. */
class SayEffector : public Effector {
public:
    SayEffector() { setName("SayEffector"); }
};

}  // namespace robot::device::effector
