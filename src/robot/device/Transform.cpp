#include "robot/device/Transform.h"

namespace robot::device {

void Transform::setLocalPos(const math::TVector<float, 3>& pos) {
    mLocalMat.pos() = pos;
}

void Transform::setLocalRotation(const math::TVector<float, 3>& anglesDeg) {
    using Mat = math::TransMatrix<float>;
    mLocalMat = Mat::rotationX(anglesDeg.x());
    mLocalMat.rotate(Mat::rotY(anglesDeg.y()));
    mLocalMat.rotate(Mat::rotZ(anglesDeg.z()));
}

}  // namespace robot::device
