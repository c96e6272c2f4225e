/*
 * Reports the stored lengths as the size and passes drawing on. The renderer pointer is read once,
 * so the null test and the call use the same one.
 */
#include "robot/device/collider/BoxCollider.h"

#include "robot/device/Renderer.h"

namespace robot::device::collider {

void BoxCollider::render(RenderType type) const {
    if (const Renderer* renderer = Renderer::installed())
        renderer->renderBoxCollider(*this, type);
}

math::TVector<float, 3> BoxCollider::size() const {
    return mBoxLengths;
}

}  // namespace robot::device::collider
