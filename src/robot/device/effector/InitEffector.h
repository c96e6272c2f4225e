#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The init effector of the agent; a marker without data. */
class InitEffector : public Effector {
public:
    InitEffector() { setName("InitEffector"); }
};

}  // namespace robot::device::effector
