#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The beam effector of the agent; a marker without data. */
class BeamEffector : public Effector {
public:
    BeamEffector() { setName("BeamEffector"); }
};

}  // namespace robot::device::effector
