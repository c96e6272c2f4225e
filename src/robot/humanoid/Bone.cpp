/*
 * Builds bones from device nodes, links them into a tree and carries matrices along it. create
 * gathers a link's devices and its joint-to-body shift; attach then finds the mother through the
 * joint's other body and fixes the mother-to-joint matrix from the assembled pose. Forward passes
 * apply M2J, the joint's angles and J2B in that order, and backward passes undo them in reverse.
 * Both kinds therefore need a tree whose bones are already attached.
 */
#include "robot/humanoid/Bone.h"

#include <iostream>
#include <vector>

#include "robot/device/Body.h"
#include "robot/device/Transform.h"
#include "robot/device/collider/Collider.h"
#include "robot/device/effector/Effector.h"
#include "robot/device/sensor/Sensor.h"

namespace robot::humanoid {

namespace {

/** The device of the one child of node that holds an X; null when none. */
template <class X>
X* theOneChild(const Bone::NodePtr& node) {
    // The static cast relies on getTheOneChild<X> having matched the device's type; the node keeps
    // owning the device.
    const Bone::NodePtr child = node->getTheOneChild<X>(false);
    return child ? static_cast<X*>(child->data().get()) : nullptr;
}

}  // namespace

boost::shared_ptr<Bone> Bone::create(const NodePtr& transformNode) {
    device::Body* body = theOneChild<device::Body>(transformNode);
    if (!body)
        return boost::shared_ptr<Bone>();

    boost::shared_ptr<Bone> bone(new Bone(transformNode));
    bone->setSelf(bone);
    // Null for another kind of device, in which case getGlobalMat reports an error and falls back.
    bone->mTransform = dynamic_cast<const device::Transform*>(transformNode->data().get());
    bone->mBody = body;

    const NodePtr jointNode = transformNode->getTheOneChild<device::joint::Joint>(false);
    if (jointNode) {
        bone->mJoint = static_cast<device::joint::Joint*>(jointNode->data().get());
        bone->mEffector = theOneChild<device::effector::Effector>(jointNode);
        bone->mSensor = theOneChild<device::sensor::Sensor>(jointNode);
        // The joint frame has the body frame's rotation and lies at the anchor.
        bone->mMatrixJ2B.pos() = -bone->mJoint->getAnchor();
    }
    bone->mCollider = theOneChild<device::collider::Collider>(transformNode);
    return bone;
}

Bone* Bone::findByBody(const device::Body* body) {
    // Depth first, each bone's sister chain before its children, without recursion.
    std::vector<Bone*> pending{this};
    while (!pending.empty()) {
        Bone* bone = pending.back();
        pending.pop_back();
        if (bone->mBody == body)
            return bone;
        // The child goes on the stack first so that the sister, pushed last, comes off first.
        if (bone->child())
            pending.push_back(bone->child().get());
        if (bone->sister())
            pending.push_back(bone->sister().get());
    }
    return nullptr;
}

bool Bone::attach(const boost::shared_ptr<Bone>& b) {
    const boost::shared_ptr<device::Body> motherBody = b->getMotherBody();
    if (!motherBody)
        return false;
    // The mother must already be in the tree, so bones have to be attached mothers first. On
    // failure b is left unchanged.
    Bone* mother = findByBody(motherBody.get());
    if (!mother)
        return false;
    mother->addChild(b);
    // Inverse of the mother's matrix times the joint's. Without rotations, a mother at (0, 0, 1)
    // and a joint at (0, 0.05, 0.9) give a shift of (0, 0.05, -0.1).
    b->mMatrixM2J = (!mother->getGlobalMat()).transfer(b->getJointGlobalMat());
    return true;
}

boost::shared_ptr<device::Body> Bone::getMotherBody() const {
    if (!mJoint)
        return boost::shared_ptr<device::Body>();
    // The joint may list its two bodies in either order.
    return mJoint->getBody1().get() == mBody ? mJoint->getBody2() : mJoint->getBody1();
}

const Bone::Matrix& Bone::getGlobalMat() const {
    if (mTransform)
        return mTransform->getGlobalMat();
    std::cerr << "[Robot Error] can not get " << mNode->getName() << "'s initial global matrix!" << std::endl;
    // Static because the method returns a reference, which must outlive the call.
    static const Matrix identity;
    return identity;
}

Bone::Matrix Bone::getJointGlobalMat() const {
    Matrix m = getGlobalMat();
    calcJointGlobalMatFromBody(m);
    return m;
}

void Bone::calcJointGlobalMatFromParent(Matrix& m) const {
    m.transfer(mMatrixM2J);
}

void Bone::calcJointGlobalMatFromBody(Matrix& m) const {
    // J2B has the identity rotation, so its inverse is the opposite shift.
    m.pos() += m.rot() * -mMatrixJ2B.pos();
}

math::TVector<float, 3> Bone::calcJointGlobalAxisFromBody(const Matrix& bodyMat) const {
    if (!mJoint)
        return math::TVector<float, 3>();
    return bodyMat.rotateVector(mJoint->DOF(0).mAxis);
}

void Bone::forwardKinematics(Matrix& m, const AngleMap& angles) const {
    // The joint has to turn m before the J2B shift, so that the body swings about the anchor:
    // after a 90 degree turn about x, a shift of (0, 0, -0.1) moves the body by (0, 0.1, 0).
    m.transfer(mMatrixM2J);
    if (mJoint)
        mJoint->forwardKinematics(m, angles);
    // m * J2B; J2B has the identity rotation, so only the position moves.
    m.pos() += m.rot() * mMatrixJ2B.pos();
}

void Bone::forwardKinematics(const Matrix& motherMat, const AngleMap& angles, MatrixMap& out) const {
    // The sister chain in a loop, so only the depth of the tree nests calls.
    for (const Bone* bone = this; bone; bone = bone->sister().get()) {
        Matrix m = motherMat;
        bone->forwardKinematics(m, angles);
        // Bones still carrying NO_ID would all overwrite one entry, so number them before this
        // pass.
        out[bone->mId] = m;
        if (bone->child())
            bone->child()->forwardKinematics(m, angles, out);
    }
}

void Bone::backwardKinematics(Matrix& m, const AngleMap& angles) const {
    if (!mother())
        return;
    calcJointGlobalMatFromBody(m);
    if (mJoint)
        mJoint->backwardKinematics(m, angles);
    m.transfer(!mMatrixM2J);
}

void Bone::backwardKinematics(Matrix& m, const AngleMap& angles, MatrixMap& out) const {
    const Bone* bone = this;
    for (boost::shared_ptr<const Bone> mother = bone->mother(); mother; mother = mother->mother()) {
        // Here bone is still the child of mother, and it is the child's joint and M2J that lead up
        // to the mother.
        bone->backwardKinematics(m, angles);
        out[mother->mId] = m;
        bone = mother.get();
    }
}

float Bone::calculateTotalMass() const {
    // Sisters of the starting bone are not counted. A body of 1 with children of 0.5 and 0.3, the
    // first carrying one of 0.2, gives 1 + 0.7 + 0.3 = 2.
    float total = mBody->mass();
    for (const Bone* child = this->child().get(); child; child = child->sister().get())
        total += child->calculateTotalMass();
    return total;
}

void Bone::restricJointAngles(AngleMap& angles) const {
    if (mJoint)
        mJoint->restricJointAngles(angles);
}

std::ostream& operator<<(std::ostream& os, const Bone& bone) {
    os << bone.getName();
    // The child's whole text precedes the sister's: a torso with children neck and hip, the neck
    // carrying a head, gives "torso - neck - head", then "hip" on a new indented line.
    if (bone.child())
        os << " - " << *bone.child();
    if (bone.sister())
        os << "\n\t" << *bone.sister();
    return os;
}

}  // namespace robot::humanoid
