#pragma once

#include "robot/device/Device.h"

namespace robot::device {

/** The agent's state node of the scene; it carries no data. Its default name is "AgentAspect". */
class AgentState : public Device {
public:
    AgentState() { setName("AgentAspect"); }
};

}  // namespace robot::device
