/*
 * Draws colliders by scaling a unit shape from Draw to their size, and joints by passing their
 * axes to renderAxis. The render type picks between wire and solid shapes. One shared instance
 * does the drawing, and it must be installed before devices can reach it through Renderer.
 */
#include "robot/draw/DeviceRenderer.h"

#include <GL/gl.h>

#include "robot/device/collider/BoxCollider.h"
#include "robot/device/collider/SphereCollider.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"
#include "robot/draw/Draw.h"

namespace glServer {

using robot::device::Device;

namespace {

/** The sphere's subdivision: 320 triangles. */
constexpr int SPHERE_LEVEL = 2;

}  // namespace

const DeviceRenderer& DeviceRenderer::instance() {
    // Built on the first call and kept until the program ends, so the pointer given to
    // Renderer::install does not dangle while drawing goes on.
    static const DeviceRenderer renderer;
    return renderer;
}

void DeviceRenderer::install() {
    Renderer::install(&instance());
}

void DeviceRenderer::installIfNone() {
    if (!Renderer::installed())
        install();
}

void DeviceRenderer::renderSphereCollider(const robot::device::collider::SphereCollider& collider,
                                          RenderType type) const {
    // The push and pop keep the scale from reaching whatever is drawn next, such as the bone's
    // joint.
    glPushMatrix();
    const float r = collider.getRadius();
    glScalef(r, r, r);
    switch (type) {
        case Device::RENDER_NORMAL:
            // All 320 triangles go into one strip of 960 vertices, so segments also link each
            // triangle to the next.
            Draw::stdUnitSphere(GL_LINE_STRIP, SPHERE_LEVEL);
            break;
        case Device::RENDER_SELECTED:
        case Device::RENDER_HELD:
            Draw::stdUnitSphere(GL_TRIANGLES, SPHERE_LEVEL);
            break;
        default:
            break;
    }
    glPopMatrix();
}

void DeviceRenderer::renderBoxCollider(const robot::device::collider::BoxCollider& collider,
                                       RenderType type) const {
    glPushMatrix();
    const math::TVector<float, 3>& lengths = collider.getBoxLengths();
    // The unit box runs from -0.5 to 0.5, so these are full edge lengths: 2 gives -1 to 1.
    glScalef(lengths.x(), lengths.y(), lengths.z());
    switch (type) {
        case Device::RENDER_NORMAL:
            Draw::stdUnitBox(GL_LINE_STRIP);
            break;
        case Device::RENDER_SELECTED:
        case Device::RENDER_HELD:
            Draw::stdUnitBox(GL_QUADS);
            break;
        default:
            break;
    }
    glPopMatrix();
}

void DeviceRenderer::renderHingeJoint(const robot::device::joint::HingeJoint& joint, RenderType type) const {
    joint.renderAxis(joint.DOF(0).mAxis, type);
}

void DeviceRenderer::renderUniversalJoint(const robot::device::joint::UniversalJoint& joint,
                                          RenderType type) const {
    // Both axes are passed as stored; the first joint angle is not applied before the second.
    joint.renderAxis(joint.DOF(0).mAxis, type);
    joint.renderAxis(joint.DOF(1).mAxis, type);
}

}  // namespace glServer
