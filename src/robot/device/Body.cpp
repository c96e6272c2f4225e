/*
 * Reduces each shape to one mass and one size vector. The set calls replace both values, whereas
 * addBox only adds to the mass, so it belongs after them.
 */
#include "robot/device/Body.h"

namespace robot::device {

void Body::setBox(float mass, const math::TVector<float, 3>& size) {
    mMass = mass;
    mSize = size;
}

void Body::setBoxTotal(float mass, const math::TVector<float, 3>& size) {
    setBox(mass, size);
}

void Body::setSphere(float mass, float radius) {
    mMass = mass;
    mSize = math::TVector<float, 3>(radius, radius, radius);
}

void Body::setSphereTotal(float mass, float radius) {
    setSphere(mass, radius);
}

void Body::setCappedCylinderTotal(float mass, float radius, float length) {
    mMass = mass;
    mSize = math::TVector<float, 3>(radius, radius, length);
}

void Body::addBox(float mass, const math::TVector<float, 3>&, const math::TVector<float, 3>&,
                  const math::TVector<float, 3>&) {
    // After setBox with mass 1, adding 0.5 gives 1.5; in the opposite order setBox would discard
    // the 0.5.
    mMass += mass;
}

}  // namespace robot::device
