// The drawing of a joint's axis: part of the drawing library, so the body model itself needs no
// OpenGL.

#include <GL/gl.h>

#include <cmath>

#include "robot/device/joint/Joint.h"
#include "robot/draw/ColorTable.h"
#include "robot/draw/Draw.h"
#include "robot/draw/Material.h"
#include "robot/draw/Quadric.h"

namespace robot::device::joint {

namespace {

constexpr float RAD_TO_DEG = 57.29577951308232f;

/** Turns the current frame so that +z points along axis; no turn for a zero or non-finite axis. */
void turnZOnto(const math::TVector<float, 3>& axis) {
    const float length = axis.length();
    if (!(length > 0) || !std::isfinite(length))
        return;
    // Only the direction counts: an axis of any length points the arrow the same way.
    const math::TVector<float, 3> unit = axis / length;
    const float d = unit.z();
    if (d >= 1)
        return;
    if (d <= -1) {
        // Half a turn about x; the cross product with +z has no direction here.
        glRotatef(180, 1, 0, 0);
        return;
    }
    glRotatef(std::acos(d) * RAD_TO_DEG, -unit.y(), unit.x(), 0);
}

}  // namespace

void Joint::renderAxis(const math::TVector<float, 3>& axis, RenderType type) const {
    glPushMatrix();

    switch (type) {
        case RENDER_SELECTED:
            glServer::ColorTable::get(glServer::ColorTable::YELLOW).bind();
            break;
        case RENDER_HELD:
            glServer::ColorTable::get(glServer::ColorTable::RED).bind();
            break;
        case RENDER_NORMAL:
            glServer::Material("mat", std::fabs(axis.x()), std::fabs(axis.y()), std::fabs(axis.z()), 1)
                .bind();
            break;
        default:
            break;  // the current material stays
    }

    glTranslatef(mAnchor.x(), mAnchor.y(), mAnchor.z());
    turnZOnto(axis);

    // The shaft from -0.025 to +0.025 along the axis, then the tip beyond it.
    glServer::Draw::cylinder(0.05f, 0.007f, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN);
    glTranslatef(0, 0, 0.025f);
    const glServer::Quadric tip;
    tip.cylinder(0.007, 0, 0.01, 12, 2);

    glPopMatrix();
}

}  // namespace robot::device::joint
