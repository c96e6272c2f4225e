/*
 * Turns a matrix through two degrees of freedom, DOF(0) for axis 1 and DOF(1) for axis 2, with the
 * axes written by the setters and the angles looked up in the caller's map. Drawing is handed to
 * whichever renderer is installed.
 */
#include "robot/device/joint/UniversalJoint.h"

#include "lib/math/Rodrigues.h"
#include "robot/device/Renderer.h"

namespace robot::device::joint {

void UniversalJoint::render(RenderType type) const {
    if (const Renderer* renderer = Renderer::installed())
        renderer->renderUniversalJoint(*this, type);
}

void UniversalJoint::forwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const {
    const DegreeOfFreedom& first = DOF(0);
    const DegreeOfFreedom& second = DOF(1);
    m.rotate(math::rodrigues(first.mAxis, angleOf(first, angles)));
    m.rotate(math::rodrigues(second.mAxis, angleOf(second, angles)));
}

void UniversalJoint::backwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const {
    const DegreeOfFreedom& first = DOF(0);
    const DegreeOfFreedom& second = DOF(1);
    // Undoes forwardKinematics called with the same angles: the last turn must come off first,
    // since turns about different axes do not commute.
    m.rotate(math::rodrigues(second.mAxis, -angleOf(second, angles)));
    m.rotate(math::rodrigues(first.mAxis, -angleOf(first, angles)));
}

void UniversalJoint::setAxis1(const math::TVector<float, 3>& axis) {
    editDOF(0)->mAxis = axis;
}

void UniversalJoint::setAxis2(const math::TVector<float, 3>& axis) {
    editDOF(1)->mAxis = axis;
}

bool UniversalJoint::setAxis1(int index) {
    // The axis is written before the index is checked, so setAxis1(3) returns false yet has
    // already replaced the previous axis.
    setAxis1(mapAxis(index));
    return index >= 0 && index <= 2;
}

bool UniversalJoint::setAxis2(int index) {
    setAxis2(mapAxis(index));
    return index >= 0 && index <= 2;
}

}  // namespace robot::device::joint
