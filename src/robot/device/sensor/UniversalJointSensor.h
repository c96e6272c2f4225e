#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The sensor of a universal joint; its name is the one the perception messages use. */
class UniversalJointSensor : public Sensor {
public:
    UniversalJointSensor() = default;
};

}  // namespace robot::device::sensor
