/*
 * Provides the pose handling and the default size that collider kinds share. When both parts of
 * the pose are given, setRotation has to come before setLocalPosition.
 */
#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

math::TVector<float, 3> Collider::size() const {
    return math::TVector<float, 3>();
}

void Collider::setLocalPosition(const math::TVector<float, 3>& pos) {
    mLocalMat.pos() = pos;
}

void Collider::setRotation(const math::TVector<float, 3>& anglesDeg) {
    mLocalMat =
        math::TransMatrix<float>::rotationX(anglesDeg.x()).rotateY(anglesDeg.y()).rotateZ(anglesDeg.z());
}

}  // namespace robot::device::collider
