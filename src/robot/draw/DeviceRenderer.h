#pragma once

#include "robot/device/Renderer.h"

namespace glServer {

/**
 * The OpenGL drawing of the devices that have a shape: sphere and box colliders as wire or solid
 * shapes, hinge and universal joints as arrows along their axes. Stateless; one process-wide
 * instance, installed as the devices' renderer by whoever draws (the bones install it themselves
 * when no renderer is installed). Used on the thread that holds the OpenGL context.
 */
class DeviceRenderer : public robot::device::Renderer {
public:
    using RenderType = robot::device::Device::RenderType;

    /** The one instance. */
    static const DeviceRenderer& instance();
    /** Installs the instance as the devices' renderer. */
    static void install();
    /** Installs the instance unless a renderer is installed already. */
    static void installIfNone();

    /**
     * The unit sphere scaled by the radius: a wire line strip for RENDER_NORMAL, solid
     * triangles when selected or held, nothing for any other type. The collider's own pose is not
     * applied.
     */
    void renderSphereCollider(const robot::device::collider::SphereCollider& collider,
                              RenderType type) const override;
    /**
     * The unit box scaled by the edge lengths: open outlines for RENDER_NORMAL, solid when
     * selected or held, nothing for any other type. The collider's own pose is not applied.
     */
    void renderBoxCollider(const robot::device::collider::BoxCollider& collider,
                           RenderType type) const override;
    /** The arrow of the first axis. */
    void renderHingeJoint(const robot::device::joint::HingeJoint& joint, RenderType type) const override;
    /** The arrows of the first and the second axis. */
    void renderUniversalJoint(const robot::device::joint::UniversalJoint& joint,
                              RenderType type) const override;
};

}  // namespace glServer
