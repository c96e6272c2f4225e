#pragma once

#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

/** A capsule-shaped collider of a link; it has no box size and draws nothing. */
class CCylinderCollider : public Collider {
public:
    CCylinderCollider() { setName("CCylinderCollider"); }

    void setParams(float radius, float length) {
        mRadius = radius;
        mLength = length;
    }
    float getRadius() const { return mRadius; }
    float getLength() const { return mLength; }

private:
    float mRadius = 0;
    float mLength = 0;
};

}  // namespace robot::device::collider
