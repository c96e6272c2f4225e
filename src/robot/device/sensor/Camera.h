#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The camera of the agent; a marker without data. */
class Camera : public Sensor {
public:
    Camera() { setName("Camera"); }
};

}  // namespace robot::device::sensor
