/*
 * Fills the local pose from scene values; a caller that has both must set the rotation before the
 * position.
 */
#include "robot/device/Transform.h"

namespace robot::device {

void Transform::setLocalPos(const math::TVector<float, 3>& pos) {
    mLocalMat.pos() = pos;
}

void Transform::setLocalRotation(const math::TVector<float, 3>& anglesDeg) {
    mLocalMat =
        math::TransMatrix<float>::rotationX(anglesDeg.x()).rotateY(anglesDeg.y()).rotateZ(anglesDeg.z());
}

}  // namespace robot::device
