/*
 * Places one foot by an offset and yaw and the other at its standard spot, then lets derived poses
 * centre the torso through placeBodyOverFeet, which reads both feet and so needs them set first.
 */
#include "task/MoveFoot.h"

#include "core/CurrentHumanoid.h"
#include "lib/math/Angle.h"

namespace task {

MoveFoot::MoveFoot(bool left, const Vector3f& offset, float yaw, float duration, Task* parent)
    : LowerLimbsMotion(duration, parent), mIsLeft(left) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    const float d = model ? model->getHalfFeetDistance() : 0.0f;
    const float h = model ? model->getHalfFootHeight() : 0.0f;
    Matrix& moving = movingFoot();
    Matrix& support = left ? mRightFootTrans : mLeftFootTrans;
    moving = Matrix(Matrix::rotZ(yaw), offset);
    support = Matrix();
    // Added to both feet after the offset: with d = 0.05, a left offset of (0, 0.1, 0.02) gives
    // (-0.05, 0.1, h + 0.02).
    mLeftFootTrans.pos() += Vector3f(-d, 0, h);
    mRightFootTrans.pos() += Vector3f(d, 0, h);
}

void MoveFoot::placeBodyOverFeet(float bodyHeight, float toePitch, bool forwardSwing) {
    const float yaw = math::normalizeAngle((yawOf(mRightFootTrans.rot()) + yawOf(mLeftFootTrans.rot())) / 2);
    // The yaw applies first, so the lean stays about the pose frame's x axis.
    mBodyTrans.rot() = Matrix::rotX(kBodyLean) * Matrix::rotZ(yaw);
    mBodyTrans.pos() = Vector3f((mLeftFootTrans.pos().x() + mRightFootTrans.pos().x()) / 2,
                                (mLeftFootTrans.pos().y() + mRightFootTrans.pos().y()) / 2, bodyHeight);
    if (forwardSwing)
        movingFoot().rotateX(toePitch);
}

}  // namespace task
