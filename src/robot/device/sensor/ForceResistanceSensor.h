#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** A foot force sensor; its name is the one the perception messages use. */
class ForceResistanceSensor : public Sensor {
public:
    ForceResistanceSensor() = default;
};

}  // namespace robot::device::sensor
