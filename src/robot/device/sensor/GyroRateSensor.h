#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** A gyro rate sensor; its name is the one the perception messages use. */
class GyroRateSensor : public Sensor {
public:
    GyroRateSensor() = default;
};

}  // namespace robot::device::sensor
