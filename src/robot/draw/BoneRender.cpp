// The drawing of the skeleton: part of the drawing library, so the body model itself needs no
// OpenGL.

#include <GL/gl.h>

#include <vector>

#include "robot/device/collider/Collider.h"
#include "robot/draw/ColorTable.h"
#include "robot/draw/DeviceRenderer.h"
#include "robot/draw/Material.h"
#include "robot/humanoid/Bone.h"

namespace robot::humanoid {

void Bone::render(device::Device::RenderType type, const MatrixMap& transforms) const {
    const MatrixMap::const_iterator found = transforms.find(mId);
    if (found == transforms.end())
        return;
    glServer::DeviceRenderer::installIfNone();

    glPushMatrix();
    glLoadName(mId);
    const Matrix& m = found->second;
    // The rotation's three columns, then the position: OpenGL's column-major 4x4 matrix.
    const GLfloat gl[16] = {m[0], m[1], m[2], 0, m[3], m[4],  m[5],  0,
                            m[6], m[7], m[8], 0, m[9], m[10], m[11], 1};
    glMultMatrixf(gl);

    if (mCollider) {
        switch (type) {
            case device::Device::RENDER_SELECTED:
                glServer::Material("select_mat", 1, 1, 0, 0.5f).bind();
                break;
            case device::Device::RENDER_HELD:
                glServer::Material("hold_mat", 1, 0, 0, 0.5f).bind();
                break;
            case device::Device::RENDER_NORMAL:
                glServer::ColorTable::get(glServer::ColorTable::WHITE).bind();
                break;
            default:
                break;
        }
        mCollider->render(type);
    }
    if (mJoint)
        mJoint->render(type);

    glPopMatrix();
}

void Bone::renderAll(device::Device::RenderType type, const MatrixMap& transforms) const {
    render(type, transforms);
    // Each bone, then its sister's whole tree, then its own children: a stack instead of nested
    // calls, holding a reference to every bone it has still to draw.
    std::vector<boost::shared_ptr<const Bone>> pending;
    if (child())
        pending.push_back(child());
    if (sister())
        pending.push_back(sister());
    while (!pending.empty()) {
        const boost::shared_ptr<const Bone> bone = pending.back();
        pending.pop_back();
        bone->render(type, transforms);
        if (bone->child())
            pending.push_back(bone->child());
        if (bone->sister())
            pending.push_back(bone->sister());
    }
}

}  // namespace robot::humanoid
