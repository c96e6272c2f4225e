// The own body of the world model: forward kinematics from the camera pose, the torso's
// attitude, the foot contacts and the ground frame, and the queries on the bone transforms.

#include <cmath>

#include "core/CurrentHumanoid.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace core {

namespace {

using Humanoid = robot::humanoid::Humanoid;

}  // namespace

void WorldModel::updateSelf() {
    const perception::Perception& p = newest();
    if (p.mVision)
        mLastVision = p.mVision;
    // The flags self-localisation works with: the body pose by vision needs two of them.
    perception::Vision::FID seen[8];
    const int flags = p.mVision ? SelfLocalization::collectFlags(*p.mVision, seen) : 0;
    // Dead reckoning (with fewer than two flags), the camera pose and mMyHeading.
    localization();
    const Humanoid* humanoid = currentHumanoid();
    updateBoneTrans(humanoid, p);
    updateBodyAngles(humanoid, flags, p);
    mPrevBodyAngles = mBodyAngles;
    updateFootContacts(humanoid, p);
    updateGroundFrame(humanoid, flags);
}

void WorldModel::updateBoneTrans(const Humanoid* humanoid, const perception::Perception& p) {
    if (!humanoid) {
        mBoneTrans.clear();
        return;
    }
    p.mJointPerception.jointAngles(mJointAngles);
    // Before the first rotation by vision the camera pose is unknown: the head stands upright at
    // the dead-reckoned position, so that the bones are a body rather than a point or no numbers.
    TransMatrixf head;
    if (SelfLocalization::isRotation(mVisionSensorRotation) && math::isFinite(mMyVisionPos))
        head = TransMatrixf(mVisionSensorRotation, mMyVisionPos);
    else if (math::isFinite(mDeadReckoningPos))
        head.pos() = mDeadReckoningPos;
    humanoid->forwardKinematics(Humanoid::HEAD, head, mJointAngles, mBoneTrans);
}

void WorldModel::updateBodyAngles(const Humanoid* humanoid, int flags, const perception::Perception& p) {
    const TransMatrixf* torso = humanoid ? findBoneTrans(humanoid->getBoneId(Humanoid::BODY)) : nullptr;
    if (torso && flags >= 2) {
        // R = Rz([2]) Ry([1]) Rx([0]); near a pitch of +-90 degrees the other two are not
        // defined, and a pitch that jumps far from the last one while it is steep is a flip of
        // that decomposition, not a movement.
        const Matrix3f& r = torso->rot();
        const float sinPitch = -r(2, 0);
        if (sinPitch > -1.0f && sinPitch < 1.0f) {
            const float pitch = static_cast<float>(std::asin(sinPitch) * 180.0 / math::kPi);
            if (std::fabs(pitch) != 90.0f &&
                (std::fabs(pitch - mPrevBodyAngles[1]) < 50.0f || std::fabs(pitch) < 45.0f)) {
                const Vector3f angles(math::atan2Deg(r(2, 1), r(2, 2)), pitch,
                                      math::atan2Deg(r(1, 0), r(0, 0)));
                if (math::isFinite(angles)) {
                    mBodyAngles = angles;
                    return;
                }
            }
        }
    }
    // Without a body pose by vision the gyro carries the angles on.
    // The empty perception of start-up is no reading: the first real one has nothing to carry
    // on from (its time may be an hour after 0).
    const std::size_t n = mPerceptions.size();
    const bool hasPrevious = n >= 2 && !(mHistoryHasPlaceholder && n == 2);
    const float dt = hasPrevious ? p.mTime.mNow - mPerceptions[n - 2]->mTime.mNow : 0.0f;
    const Vector3f integrated = mBodyAngles + newestGyroRate() * dt;
    if (math::isFinite(integrated))
        mBodyAngles = integrated;
}

void WorldModel::updateFootContacts(const Humanoid* humanoid, const perception::Perception& p) {
    mSupportFoot = Humanoid::ILLEGAL;
    mFootForce = Vector3f();
    mLeftFootInContact = false;
    mRightFootInContact = false;
    if (!humanoid)
        return;
    // The force sensors are keyed by the bone id of the foot that carries them; a foot without
    // a reading has no ground contact, and its contact point keeps its last value.
    const auto& readings = p.mForceResistance.mFeedBacks;
    const auto contact = [&](ESkeleton part,
                             Vector3f& point) -> const perception::ForceResistance::FeedBack* {
        const unsigned int id = humanoid->getBoneId(part);
        const auto reading = readings.find(id);
        const TransMatrixf* foot = findBoneTrans(id);
        if (reading == readings.end() || !foot)
            return nullptr;
        point = foot->transform(reading->second.mPoint);
        return &reading->second;
    };
    const perception::ForceResistance::FeedBack* left = contact(Humanoid::LFOOT, mLeftFootContact);
    mLeftFootInContact = left != nullptr;
    if (left) {
        mSupportFoot = Humanoid::LFOOT;
        mFootForce = left->mForce;
    }
    const perception::ForceResistance::FeedBack* right = contact(Humanoid::RFOOT, mRightFootContact);
    mRightFootInContact = right != nullptr;
    if (right && !left) {
        mSupportFoot = Humanoid::RFOOT;
        mFootForce = right->mForce;
    } else if (right) {
        // The foot that presses harder carries the body; a tie stays with the left.
        if (right->mForce.squareLength() > left->mForce.squareLength())
            mSupportFoot = Humanoid::RFOOT;
        mFootForce = left->mForce + right->mForce;
    }
}

void WorldModel::updateGroundFrame(const Humanoid* humanoid, int flags) {
    if (humanoid && flags >= 2 && (mSupportFoot == Humanoid::LFOOT || mSupportFoot == Humanoid::RFOOT)) {
        const TransMatrixf* foot = findBoneTrans(humanoid->getBoneId(mSupportFoot));
        if (foot && math::isFinite(*foot)) {
            mMyGroundTrans = *foot;
            mMyGroundTrans.pos() +=
                foot->rot() * humanoid->getFootSupportBias(mSupportFoot == Humanoid::LFOOT);
        }
    }
    const float yaw = math::atan2Deg(mMyGroundTrans.rot()(1, 0), mMyGroundTrans.rot()(0, 0));
    const float z = mMyGroundTrans.pos().z();
    if (z < 0) {
        // The body cannot stand below the ground: lift every bone onto it, and the contact
        // points found on the feet this cycle with them.
        for (auto& entry : mBoneTrans)
            entry.second.pos().z() -= z;
        if (mLeftFootInContact)
            mLeftFootContact.z() -= z;
        if (mRightFootInContact)
            mRightFootContact.z() -= z;
        mMyGroundTrans.pos().z() = 0;
    }
    mMyGroundTrans.rot() = TransMatrixf::rotZ(yaw);
    mMyPos = mMyGroundTrans.pos();
    // The forward axis is the local y axis.
    mMyBodyDirection = math::normalizeAngle(yaw + 90.0f);
}

const math::TransMatrix<float>* WorldModel::findBoneTrans(unsigned int boneId) const {
    const auto it = mBoneTrans.find(boneId);
    return it == mBoneTrans.end() ? nullptr : &it->second;
}

const math::TransMatrix<float>& WorldModel::getBoneTrans(ESkeleton part) const {
    static const TransMatrixf identity;
    const Humanoid* humanoid = currentHumanoid();
    const TransMatrixf* trans = humanoid ? findBoneTrans(humanoid->getBoneId(part)) : nullptr;
    return trans ? *trans : identity;
}

math::Vector3f WorldModel::getPosToBone(const Vector3f& v) const {
    const Humanoid* humanoid = currentHumanoid();
    const TransMatrixf* torso = humanoid ? findBoneTrans(humanoid->getBoneId(Humanoid::BODY)) : nullptr;
    return torso ? torso->inverseTransform(v) : v;
}

math::Vector3f WorldModel::turnToTorsoPol(const Vector3f& pol) const {
    const perception::JointPerception& joints = newest().mJointPerception;
    return Vector3f(pol[0], pol[1] + joints.jointAng(0), pol[2] + joints.jointAng(1));
}

bool WorldModel::isCloseToGoal() const {
    const float x = std::fabs(mMyVisionPos.x());
    return x > 8.0f && x < 10.6f && std::fabs(mMyVisionPos.y()) < 2.05f;
}

}  // namespace core
