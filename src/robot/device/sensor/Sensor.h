#pragma once

#include "robot/device/Device.h"

namespace robot::device::sensor {

/**
 * A perceptor of the agent. The kinds are told apart by their type; joint and body sensors
 * carry the names that the perception messages use. The interval is kept as the scene file
 * gives it.
 */
class Sensor : public Device {
public:
    Sensor() = default;

    void setInterval(int interval) { mInterval = interval; }
    int getInterval() const { return mInterval; }

private:
    int mInterval = 1;
};

}  // namespace robot::device::sensor
