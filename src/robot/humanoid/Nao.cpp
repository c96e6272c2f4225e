#include "robot/humanoid/Nao.h"

#include <map>

#include "robot/device/Body.h"

namespace robot::humanoid {

Nao::Nao() : Humanoid(MODEL_FILE) {
    Nao::init();
}

Nao::Nao(const std::string& dataDir) : Humanoid(MODEL_FILE, dataDir) {
    Nao::init();
}

Nao::~Nao() = default;

void Nao::init() {
    Humanoid::init();

    bindSkeletonParts({
        {BODY, "body"},
        {HEAD, "head"},
        {LLOWERARM, "llowerarm"},
        {RLOWERARM, "rlowerarm"},
        {LHIP1, "lhip1"},
        {RHIP1, "rhip1"},
        {LTHIGH, "lthigh"},
        {RTHIGH, "rthigh"},
        {LSHANK, "lshank"},
        {RSHANK, "rshank"},
        {LFOOT, "lfoot"},
        {RFOOT, "rfoot"},
    });
    const BonePtr body = getBone(BODY);
    const BonePtr head = getBone(HEAD);
    const BonePtr lthigh = getBone(LTHIGH);
    const BonePtr lshank = getBone(LSHANK);
    const BonePtr lfoot = getBone(LFOOT);
    const BonePtr rfoot = getBone(RFOOT);
    const BonePtr lhip1 = getBone(LHIP1);
    const BonePtr rshoulder = requireBone("rshoulder");
    const BonePtr lshoulder = requireBone("lshoulder");

    setTorsoInertialSensors(body->getId());
    // The foot force sensors carry the ids of the foot bones, as numbered over this scene.
    mForceResistanceIds.clear();
    mForceResistanceIds["lf"] = lfoot->getId();
    mForceResistanceIds["rf"] = rfoot->getId();

    const Vector3f hip = lthigh->getJointGlobalMat().pos();
    const Vector3f knee = lshank->getJointGlobalMat().pos();
    const Vector3f ankle = lfoot->getJointGlobalMat().pos();
    mThighLength = (hip - knee).length();
    mShankLength = (knee - ankle).length();
    mMaxLegLength = (hip - ankle).length();

    mHalfFootHeight = 0.5f * rfoot->getBody()->getSize().z();

    const float halfFeetDistance = 0.5f * (rfoot->getGlobalMat().pos().x() - lfoot->getGlobalMat().pos().x());
    mHalfFeetDistance = halfFeetDistance;
    mLeftFootSupportBias = Vector3f(halfFeetDistance, 0.0f, -mHalfFootHeight);
    mRightFootSupportBias = Vector3f(-halfFeetDistance, 0.0f, -mHalfFootHeight);

    mHalfShoulderWidth = 0.5f * (rshoulder->getGlobalMat().pos().x() - lshoulder->getGlobalMat().pos().x());
    mLegMass = lhip1->calculateTotalMass();
    mArmMass = lshoulder->calculateTotalMass();
    mFootSize = lfoot->getBody()->getSize();
    mBodyWidth = 2 * mHalfShoulderWidth + rshoulder->getBody()->getSize().x();
    mTorsoDepth = body->getBody()->getSize().y();
    // The head is a sphere whose body keeps its radius as its size, so this adds half the radius
    // above the head's centre, not the whole; the motions were tuned with this height.
    mHeight = 0.5f * head->getBody()->getSize().z() +
              (head->getGlobalMat().pos().z() - lfoot->getGlobalMat().pos().z()) + mHalfFootHeight;
}

}  // namespace robot::humanoid
