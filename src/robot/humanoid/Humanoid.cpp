/*
 * Turns the robot's device tree into a numbered skeleton and answers lookups on it. init makes the
 * bones from the Transform nodes, sums their mass, then walks the finished tree to number the
 * joint axes and to file sensor and effector names under those numbers. bindSkeletonParts maps
 * body parts to bone ids and finds the leg routes, so it has to run after init. Bone ids follow
 * the order of the Transform list, while axis ids follow the walk through the tree, so the two are
 * not interchangeable.
 */
#include "robot/humanoid/Humanoid.h"

#include <iostream>

#include "robot/device/Transform.h"
#include "robot/device/effector/HingeJointEffector.h"
#include "robot/device/effector/UniversalJointEffector.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"
#include "robot/device/sensor/HingeJointSensor.h"
#include "robot/device/sensor/UniversalJointSensor.h"

namespace robot::humanoid {

Humanoid::Humanoid(const std::string& modelFile) : Robot(modelFile) {}

Humanoid::Humanoid(const std::string& modelFile, const std::string& dataDir) : Robot(modelFile, dataDir) {}

Humanoid::~Humanoid() = default;

// mRoot must already hold the device tree. makeSkeleton comes first because it either sets
// mRootBone or throws, and the next lines dereference it.
void Humanoid::init() {
    makeSkeleton();
    std::cout << *mRootBone << std::endl;

    mTotalMass = mRootBone->calculateTotalMass();
    std::cout << "Total Mass: " << mTotalMass << std::endl;

    // cacheBoneData only adds entries and takes the size of mDOFs as the next free id, so a
    // repeated init must start from empty tables.
    mDOFs.clear();
    mJointSensorIds.clear();
    mHingeEffectorNames.clear();
    mUniversalEffectorNames.clear();
    cacheBoneData(mRootBone);
}

void Humanoid::makeSkeleton() {
    mRootBone.reset();
    mBones.clear();
    for (Route& route : mLegRoutes)
        route.clear();
    mHasLegRoute[0] = mHasLegRoute[1] = false;

    // The Transforms at depth one and two: the scene's top-level frames and those of its Space.
    DeviceNode::NodeList transforms;
    mRoot->listChildren<device::Transform>(transforms, true);

    // Counts bones, not Transforms: if the first of three Transforms holds no Body, the other two
    // become bones 0 and 1.
    unsigned int id = 0;
    for (const NodePtr& node : transforms) {
        const boost::shared_ptr<Bone> bone = Bone::create(node);
        if (!bone)
            continue;
        if (mBones.size() >= MAX_BONES)
            throw HumanoidException("'" + mFileName + "' has more than " + std::to_string(MAX_BONES) +
                                    " bones.");
        // The first bone becomes the root, and each later one must hang from a bone already in the
        // tree. A model that lists a link before its mother link therefore ends in the exception
        // below.
        if (!mRootBone)
            mRootBone = bone;
        else if (!mRootBone->attach(bone))
            // A bone outside the tree would leave every kinematic pass silently incomplete.
            throw HumanoidException("can not attach " + bone->getName() + " to properly body.");
        bone->setId(id);
        mBones[id] = bone;
        ++id;
    }
    if (!mRootBone)
        throw HumanoidException("'" + mFileName + "' has no skeleton: no Transform holds a Body.");
}

void Humanoid::cacheBoneData(const boost::shared_ptr<Bone>& first) {
    using device::effector::HingeJointEffector;
    using device::effector::UniversalJointEffector;
    using device::joint::HingeJoint;
    using device::joint::UniversalJoint;
    using device::sensor::HingeJointSensor;
    using device::sensor::UniversalJointSensor;

    // Sisters in a loop, children by recursion: ids in depth-first pre-order.
    for (Bone* bone = first.get(); bone; bone = bone->sister().get()) {
        // The ids in mDOFs run from 0 without gaps, so its size is the next free one. With four
        // axes filed, a hinge gets 4, a universal joint after it 5 and 6, and the next joint 7.
        const unsigned int n = static_cast<unsigned int>(mDOFs.size());
        device::joint::Joint* joint = bone->mJoint;
        // A bone without a joint fails both casts, as does a joint of another kind; it gets no
        // ids, but its children are still visited.
        if (dynamic_cast<HingeJoint*>(joint)) {
            (void)joint->setDegreeOfFreedomId(0, n);
            mDOFs[n] = joint->DOF(0);
            if (dynamic_cast<const HingeJointEffector*>(bone->mEffector))
                mHingeEffectorNames[n] = bone->mEffector->getName();
            if (dynamic_cast<const HingeJointSensor*>(bone->mSensor))
                mJointSensorIds[bone->mSensor->getName()] = n;
        } else if (dynamic_cast<UniversalJoint*>(joint)) {
            (void)joint->setDegreeOfFreedomId(0, n);
            mDOFs[n] = joint->DOF(0);
            (void)joint->setDegreeOfFreedomId(1, n + 1);
            mDOFs[n + 1] = joint->DOF(1);
            if (dynamic_cast<const UniversalJointEffector*>(bone->mEffector))
                mUniversalEffectorNames[n] = bone->mEffector->getName();
            if (dynamic_cast<const UniversalJointSensor*>(bone->mSensor)) {
                // The plain sensor name stands for the first axis and the name with an added
                // apostrophe for the second: a sensor "neck" on axes 5 and 6 gives "neck" = 5 and
                // "neck'" = 6.
                mJointSensorIds[bone->mSensor->getName()] = n;
                mJointSensorIds[bone->mSensor->getName() + "'"] = n + 1;
            }
        }
        if (bone->child())
            cacheBoneData(bone->child());
    }
}

void Humanoid::bindSkeletonParts(const std::map<ESkeleton, std::string>& boneNames) {
    mBoneIds.clear();
    // Collects every absent name, so that one exception reports them all, as in 'head', 'neck'. By
    // then the parts that were found are already in mBoneIds.
    std::string missing;
    for (const auto& [part, name] : boneNames) {
        if (const BonePtr bone = getBone(name))
            mBoneIds[part] = bone->getId();
        else
            missing += (missing.empty() ? "'" : ", '") + name + "'";
    }
    if (!missing.empty())
        throw HumanoidException("'" + mFileName + "' has no bone named " + missing + ".");

    // The legs' routes do not change after this: the base leg inverse kinematics reuses them.
    mHasLegRoute[0] = findRoute(BODY, LFOOT, mLegRoutes[0]);
    mHasLegRoute[1] = findRoute(BODY, RFOOT, mLegRoutes[1]);
}

// For callers that cannot go on without the bone: it throws where getBone would return null.
Humanoid::BonePtr Humanoid::requireBone(const std::string& name) const {
    BonePtr bone = getBone(name);
    if (!bone)
        throw HumanoidException("'" + mFileName + "' has no bone named '" + name + "'.");
    return bone;
}

// Files one id as both gyro and accelerometer of the torso, dropping whatever the two tables held
// before.
void Humanoid::setTorsoInertialSensors(unsigned int id) {
    mGyroRateIds.clear();
    mGyroRateIds["torso"] = id;
    mAccelerometerIds.clear();
    mAccelerometerIds["torso"] = id;
}

// ---- lookups ----

const Bone* Humanoid::findBone(unsigned int id) const {
    // The raw pointer shares no ownership: it is good only while mBones keeps the bone, which ends
    // when makeSkeleton runs again.
    const auto it = mBones.find(id);
    return it == mBones.end() ? nullptr : it->second.get();
}

Humanoid::BonePtr Humanoid::getBone(unsigned int id) const {
    const auto it = mBones.find(id);
    return it == mBones.end() ? BonePtr() : BonePtr(it->second);
}

unsigned int Humanoid::getBoneId(ESkeleton part) const {
    const auto it = mBoneIds.find(part);
    return it == mBoneIds.end() ? NO_BONE : it->second;
}

Humanoid::BonePtr Humanoid::getBone(ESkeleton part) const {
    // An unbound part yields NO_BONE, which must not be the id of a real bone for this to return
    // null.
    return getBone(getBoneId(part));
}

Humanoid::BonePtr Humanoid::getBone(const std::string& name) const {
    // A scan over all bones that returns the first match; nothing here checks that names are
    // unique.
    for (const auto& [id, bone] : mBones)
        if (bone->getName() == name)
            return bone;
    return BonePtr();
}

Humanoid::ESkeleton Humanoid::getBoneESkeleton(unsigned int boneId) const {
    // If several parts are bound to one bone, the first one met in the table is returned.
    for (const auto& [part, id] : mBoneIds)
        if (id == boneId)
            return part;
    return ILLEGAL;
}

int Humanoid::findId(const NameIdMap& table, const std::string& name) {
    const auto it = table.find(name);
    // -1 can mark an unknown name because the stored ids are unsigned.
    return it == table.end() ? -1 : static_cast<int>(it->second);
}

const std::string& Humanoid::findSensorNameById(const NameIdMap& table, unsigned int id) {
    // Static because a reference is returned. A found name refers to the table's own key instead,
    // so it lasts only as long as that entry.
    static const std::string errStr = "UnknowSensor";
    for (const auto& [name, sensorId] : table)
        if (sensorId == id)
            return name;
    return errStr;
}

// Gives each numbered axis an entry: with axes 0 to 2, a map holding only 1 = 30 becomes 0 = 0, 1
// = 30, 2 = 0.
void Humanoid::restricJointAngles(AngleMap& angles) const {
    // try_emplace leaves a present value alone and allocates nothing then.
    for (const auto& entry : mDOFs)
        angles.try_emplace(entry.first, 0.0f);
}

}  // namespace robot::humanoid
