#pragma once

#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

/** A box-shaped collider of a link. */
class BoxCollider : public Collider {
public:
    BoxCollider() { setName("BoxCollider"); }

    /** Draws through the installed Renderer; nothing without one. */
    void render(RenderType type) const override;

    /** The box lengths. */
    math::TVector<float, 3> size() const override;

    void setBoxLengths(const math::TVector<float, 3>& lengths) { mBoxLengths = lengths; }
    const math::TVector<float, 3>& getBoxLengths() const { return mBoxLengths; }

private:
    math::TVector<float, 3> mBoxLengths;
};

}  // namespace robot::device::collider
