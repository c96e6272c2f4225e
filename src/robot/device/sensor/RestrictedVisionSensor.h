#pragma once

#include "lib/math/TVector.h"
#include "robot/device/sensor/VisionSensor.h"

namespace robot::device::sensor {

/** The vision perceptor with a limited view: its two view-cone angles in degrees. */
class RestrictedVisionSensor : public VisionSensor {
public:
    RestrictedVisionSensor() : mViewCones(90.0f, 90.0f) { setName("RestrictedVisionSensor"); }

    void setViewCones(float first, float second) { mViewCones = math::TVector<float, 2>(first, second); }
    /** The two angles in the order setViewCones takes them. */
    const math::TVector<float, 2>& getViewCones() const { return mViewCones; }

private:
    math::TVector<float, 2> mViewCones;
};

}  // namespace robot::device::sensor
