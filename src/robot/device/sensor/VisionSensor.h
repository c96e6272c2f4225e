/*
 * Stores four independent on/off options, all off at first, and hands them back unchanged.
 */
#pragma once

#include "robot/device/sensor/Sensor.h"

namespace robot::device::sensor {

/** The vision perceptor's options, kept as the scene file gives them. */
class VisionSensor : public Sensor {
public:
    // Base constructors run first, so a derived class that calls setName in its own constructor,
    // as RestrictedVisionSensor does, has the last word.
    VisionSensor() { setName("VisionPerceptor"); }

    void setSenseMyPos(bool flag) { mSenseMyPos = flag; }
    void setSenseMyTrans(bool flag) { mSenseMyTrans = flag; }
    void setStaticSenseAxis(bool flag) { mStaticSenseAxis = flag; }
    // Only stores the flag that getAddNoise returns; addNoise(false) clears it again.
    void addNoise(bool flag) { mAddNoise = flag; }

    bool getSenseMyPos() const { return mSenseMyPos; }
    bool getSenseMyTrans() const { return mSenseMyTrans; }
    bool getStaticSenseAxis() const { return mStaticSenseAxis; }
    bool getAddNoise() const { return mAddNoise; }

private:
    bool mSenseMyPos = false;
    bool mSenseMyTrans = false;
    bool mStaticSenseAxis = false;
    bool mAddNoise = false;
};

}  // namespace robot::device::sensor
