#pragma once

#include "robot/device/Transform.h"

namespace robot::device {

/** The frame at the top of an agent's scene; a Transform by another kind name. */
class AgentAspect : public Transform {
public:
    AgentAspect() = default;
};

}  // namespace robot::device
