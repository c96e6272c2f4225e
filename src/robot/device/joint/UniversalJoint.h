#pragma once

#include "robot/device/joint/Joint.h"

namespace robot::device::joint {

/** A joint with two rotation axes, turned first about axis 1, then about axis 2. */
class UniversalJoint : public Joint {
public:
    UniversalJoint() : Joint("UniversalJoint", 2) {}

    /** Draws both axes through the installed Renderer; nothing without one. */
    void render(RenderType type) const override;

    /** R becomes R * rot(axis1, a1) * rot(axis2, a2). */
    void forwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const override;
    /** R becomes R * rot(axis2, -a2) * rot(axis1, -a1). */
    void backwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const override;

    void setAxis1(const math::TVector<float, 3>& axis);
    void setAxis2(const math::TVector<float, 3>& axis);
    /** An axis by index (0 x, 1 y, 2 z); any other is reported, sets (0, 0, 0) and gives false. */
    bool setAxis1(int index);
    bool setAxis2(int index);
};

}  // namespace robot::device::joint
