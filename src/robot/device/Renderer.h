#pragma once

#include "robot/device/Device.h"

namespace robot::device {

namespace collider {
class SphereCollider;
class BoxCollider;
}  // namespace collider

namespace joint {
class HingeJoint;
class UniversalJoint;
}  // namespace joint

/**
 * The drawing behind the devices that have a shape. The body model carries no drawing code and
 * needs no OpenGL: the drawing library installs its renderer, and until one is installed the
 * render operations of the devices draw nothing. The renderer is not owned here; whoever installs
 * it keeps it alive while it is installed. Used by whoever draws, on the thread that holds the
 * OpenGL context; the agent's own threads never draw.
 */
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void renderSphereCollider(const collider::SphereCollider& collider,
                                      Device::RenderType type) const = 0;
    virtual void renderBoxCollider(const collider::BoxCollider& collider, Device::RenderType type) const = 0;
    virtual void renderHingeJoint(const joint::HingeJoint& joint, Device::RenderType type) const = 0;
    virtual void renderUniversalJoint(const joint::UniversalJoint& joint, Device::RenderType type) const = 0;

    /** Makes renderer the one the devices draw with; null stops all drawing. */
    static void install(const Renderer* renderer);

    /** The installed renderer, or null. */
    static const Renderer* installed();
};

}  // namespace robot::device
