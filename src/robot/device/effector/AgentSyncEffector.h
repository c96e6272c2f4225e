#pragma once

#include "robot/device/effector/Effector.h"

namespace robot::device::effector {

/** The synchronisation effector of the agent; a marker without data. */
class AgentSyncEffector : public Effector {
public:
    AgentSyncEffector() { setName("AgentSyncEffector"); }
};

}  // namespace robot::device::effector
