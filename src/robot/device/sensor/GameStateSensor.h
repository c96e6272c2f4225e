#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The game state perceptor of the agent; a marker without data. */
class GameStateSensor : public Sensor {
public:
    GameStateSensor() { setName("GameStatePerceptor"); }
};

}  // namespace robot::device::sensor
