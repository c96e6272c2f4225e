#pragma once

#include "robot/Robot.h"
#include "robot/humanoid/Humanoid.h"

namespace core {

/**
 * The current robot model as a humanoid: the model that names and numbers the joints, sensors and
 * effectors on the wire. Null while no model is loaded (or the model is no humanoid); the
 * perceptors then know no names and the joint commands have no effectors. The model is set up
 * on the start-up thread before the agent's threads run and only read afterwards.
 */
inline const robot::humanoid::Humanoid* currentHumanoid() {
    return dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
}

}  // namespace core
