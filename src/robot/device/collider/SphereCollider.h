#pragma once

#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

/** A sphere-shaped collider of a link. */
class SphereCollider : public Collider {
public:
    SphereCollider() { setName("SphereCollider"); }

    /** Draws through the installed Renderer; nothing without one. */
    void render(RenderType type) const override;

    /** (radius, radius, radius). */
    math::TVector<float, 3> size() const override;

    void setRadius(float radius) { mRadius = radius; }
    float getRadius() const { return mRadius; }

private:
    float mRadius = 0;
};

}  // namespace robot::device::collider
