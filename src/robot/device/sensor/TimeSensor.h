#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The time perceptor of the agent; a marker without data. */
class TimeSensor : public Sensor {
public:
    TimeSensor() { setName("TimePerceptor"); }
};

}  // namespace robot::device::sensor
