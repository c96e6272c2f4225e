#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** An accelerometer; its name is the one the perception messages use. */
class AccelerometerSensor : public Sensor {
public:
    AccelerometerSensor() = default;
};

}  // namespace robot::device::sensor
