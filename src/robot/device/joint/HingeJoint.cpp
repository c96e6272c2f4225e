/*
 * Turns a pose about the joint's single axis. The angle is looked up under the axis's id and made
 * into a rotation matrix, which multiplies the pose's rotation.
 */
#include "robot/device/joint/HingeJoint.h"

#include "lib/math/Rodrigues.h"
#include "robot/device/Renderer.h"

namespace robot::device::joint {

void HingeJoint::render(RenderType type) const {
    if (const Renderer* renderer = Renderer::installed())
        renderer->renderHingeJoint(*this, type);
}

void HingeJoint::forwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const {
    const DegreeOfFreedom& axis = DOF(0);
    m.rotate(math::rodrigues(axis.mAxis, angleOf(axis, angles)));
}

void HingeJoint::backwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const {
    const DegreeOfFreedom& axis = DOF(0);
    // Negating the angle inverts the turn: 30 degrees forward, then this call with the same map,
    // restores the rotation up to rounding.
    m.rotate(math::rodrigues(axis.mAxis, -angleOf(axis, angles)));
}

void HingeJoint::setAxis(const math::TVector<float, 3>& axis) {
    // The pointer is not null here, because the constructor creates exactly one axis record.
    editDOF(0)->mAxis = axis;
}

bool HingeJoint::setAxis(int index) {
    setAxis(mapAxis(index));
    return index >= 0 && index <= 2;
}

}  // namespace robot::device::joint
