#pragma once

#include "robot/device/Device.h"

namespace robot::device::effector {

/** An effector of the agent; the kinds are told apart by their type, and joint effectors carry the names of
 * the joint commands. */
class Effector : public Device {
public:
    Effector() = default;
};

}  // namespace robot::device::effector
