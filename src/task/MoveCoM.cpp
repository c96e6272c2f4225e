/*
 * Builds a torso shift in two stages: the constructor sets a standard stance that can be solved at
 * once, and updateSubTaskList later replaces it with the measured feet and torso attitude. The
 * target position is the same in both.
 */
#include "task/MoveCoM.h"

#include "core/CurrentHumanoid.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

MoveCoM::MoveCoM(const Vector3f& target, float duration, Task* parent)
    : LowerLimbsMotion(duration, parent), mBodyTarget(target) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    const float d = model ? model->getHalfFeetDistance() : 0.0f;
    const float h = model ? model->getHalfFootHeight() : 0.0f;
    mRightFootTrans = Matrix::translation(Vector3f(d, 0, h));
    mLeftFootTrans = Matrix::translation(Vector3f(-d, 0, h));
    mBodyTrans = Matrix(Matrix::rotX(kBodyLean), mBodyTarget);
}

void MoveCoM::updateSubTaskList() {
    // Tried again each update until it succeeds, then never again, so the pose does not follow the
    // robot's own motion.
    if (!mPoseTaken)
        mPoseTaken = takePose();
    LowerLimbsMotion::updateSubTaskList();
}

bool MoveCoM::takePose() {
    using Humanoid = robot::humanoid::Humanoid;
    const Humanoid* model = core::currentHumanoid();
    if (!model)
        return false;
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto find = [&](Humanoid::ESkeleton part) -> const Matrix* {
        const auto it = wm.mBoneTrans.find(model->getBoneId(part));
        return it == wm.mBoneTrans.end() || !math::isFinite(it->second) ? nullptr : &it->second;
    };
    // All three parts are looked up before anything is written, so a failure leaves the previous
    // pose whole.
    const Matrix* body = find(Humanoid::BODY);
    const Matrix* leftFoot = find(Humanoid::LFOOT);
    const Matrix* rightFoot = find(Humanoid::RFOOT);
    if (!body || !leftFoot || !rightFoot)
        return false;

    // The pose in the ground frame: its rotation turns about the vertical only.
    const Matrix::Rotation groundInverse = wm.mMyGroundTrans.rot().transposed();
    const Vector3f& groundOrigin = wm.mMyGroundTrans.pos();
    const float h = model->getHalfFootHeight();
    const auto flatFoot = [&](const Matrix& foot) {
        // Only the foot's heading survives, relative to the ground frame: with the ground turned
        // 30 degrees and the foot 50, the result is 20. The height is then overwritten, so a
        // raised or tilted foot is planned flat on the ground.
        Matrix flat(groundInverse * Matrix::rotZ(yawOf(foot.rot())), groundInverse * (foot.pos() - groundOrigin));
        flat.pos().z() = h;
        return flat;
    };
    mBodyTrans = Matrix(groundInverse * body->rot(), mBodyTarget);
    mLeftFootTrans = flatFoot(*leftFoot);
    mRightFootTrans = flatFoot(*rightFoot);
    return true;
}

}  // namespace task
