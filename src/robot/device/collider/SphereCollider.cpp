/*
 * Draws through whichever renderer is installed, read once per call. The size is derived from the
 * radius on request, so it follows every setRadius.
 */
#include "robot/device/collider/SphereCollider.h"

#include "robot/device/Renderer.h"

namespace robot::device::collider {

void SphereCollider::render(RenderType type) const {
    if (const Renderer* renderer = Renderer::installed())
        renderer->renderSphereCollider(*this, type);
}

math::TVector<float, 3> SphereCollider::size() const {
    return math::TVector<float, 3>(mRadius, mRadius, mRadius);
}

}  // namespace robot::device::collider
