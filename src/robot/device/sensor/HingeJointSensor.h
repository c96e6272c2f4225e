#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The sensor of a hinge joint; its name is the one the perception messages use. */
class HingeJointSensor : public Sensor {
public:
    HingeJointSensor() = default;
};

}  // namespace robot::device::sensor
