#pragma once

#include "robot/device/joint/Joint.h"

namespace robot::device::joint {

/** A joint without axes: it holds its two bodies together and never turns. */
class FixedJoint : public Joint {
public:
    FixedJoint() : Joint("FixedJoint", 0) {}

    /** Leaves m as it is. */
    void forwardKinematics(math::TransMatrix<float>&, const AngleMap&) const override {}
    /** Leaves m as it is. */
    void backwardKinematics(math::TransMatrix<float>&, const AngleMap&) const override {}

    /** The scene command that makes the joint fixed; it already is. */
    void setFixed() {}
};

}  // namespace robot::device::joint
