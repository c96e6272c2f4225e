#pragma once

#include "robot/device/joint/Joint.h"

namespace robot::device::joint {

/** A joint with one rotation axis. */
class HingeJoint : public Joint {
public:
    HingeJoint() : Joint("HingeJoint", 1) {}

    /** Draws the axis through the installed Renderer; nothing without one. */
    void render(RenderType type) const override;

    /** R becomes R * rot(axis, a), a the angle under the axis's id. */
    void forwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const override;
    /** R becomes R * rot(axis, -a). */
    void backwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const override;

    void setAxis(const math::TVector<float, 3>& axis);
    /**
     * The axis by index (0 x, 1 y, 2 z). Any other index is reported, sets the axis (0, 0, 0),
     * which turns by nothing, and gives false.
     */
    bool setAxis(int index);
};

}  // namespace robot::device::joint
