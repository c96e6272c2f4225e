#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The hear perceptor of the agent; a marker without data. */
class HearSensor : public Sensor {
public:
    HearSensor() { setName("HearPerceptor"); }
};

}  // namespace robot::device::sensor
