#pragma once

#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "robot/device/Device.h"

namespace robot::device {

/**
 * A frame of the body model: its pose relative to the nearest enclosing Transform, as the scene
 * file sets it, and its pose in the robot's root frame at zero joint angles, which the robot
 * computes once right after the import.
 */
class Transform : public Device {
public:
    Transform() { setName("Transform"); }

    /** Replaces the position of the local pose; the rotation stays. */
    void setLocalPos(const math::TVector<float, 3>& pos);

    /**
     * Replaces the whole local pose: rotation Rx(a.x) * Ry(a.y) * Rz(a.z) from three angles in
     * degrees, position zero. A position set before is lost.
     */
    void setLocalRotation(const math::TVector<float, 3>& anglesDeg);

    const math::TransMatrix<float>& getLocalMat() const { return mLocalMat; }

    /** The pose in the robot's root frame; the identity until the robot computes it. */
    const math::TransMatrix<float>& getGlobalMat() const { return mGlobalMat; }
    void setGlobalMat(const math::TransMatrix<float>& mat) { mGlobalMat = mat; }

private:
    math::TransMatrix<float> mGlobalMat;
    math::TransMatrix<float> mLocalMat;
};

}  // namespace robot::device
