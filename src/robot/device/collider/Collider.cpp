#include "robot/device/collider/Collider.h"

namespace robot::device::collider {

math::TVector<float, 3> Collider::size() const {
    return math::TVector<float, 3>();
}

void Collider::setLocalPosition(const math::TVector<float, 3>& pos) {
    mLocalMat.pos() = pos;
}

void Collider::setRotation(const math::TVector<float, 3>& anglesDeg) {
    using Mat = math::TransMatrix<float>;
    mLocalMat = Mat::rotationX(anglesDeg.x());
    mLocalMat.rotate(Mat::rotY(anglesDeg.y()));
    mLocalMat.rotate(Mat::rotZ(anglesDeg.z()));
}

}  // namespace robot::device::collider
