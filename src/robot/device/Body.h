#pragma once

#include "lib/math/TVector.h"
#include "robot/device/Device.h"

namespace robot::device {

/**
 * One rigid link of the robot: its mass and the edge lengths of its box. A sphere keeps
 * (r, r, r), a capsule (r, r, length). The skeleton sums the masses; the models read the sizes.
 */
class Body : public Device {
public:
    Body() = default;

    float& mass() { return mMass; }
    float mass() const { return mMass; }
    const math::TVector<float, 3>& getSize() const { return mSize; }

    void setBox(float mass, const math::TVector<float, 3>& size);
    void setBoxTotal(float mass, const math::TVector<float, 3>& size);
    void setSphere(float mass, float radius);
    void setSphereTotal(float mass, float radius);
    void setCappedCylinderTotal(float mass, float radius, float length);

    /** Adds the mass of one more box part; the size stays, and the part's three vectors are not kept. */
    void addBox(float mass, const math::TVector<float, 3>& first, const math::TVector<float, 3>& second,
                const math::TVector<float, 3>& third);

private:
    float mMass = 0;
    math::TVector<float, 3> mSize;
};

}  // namespace robot::device
