// The kinematics of the humanoid on its skeleton: routes, forward kinematics, the centre of
// mass, the pose error, the Jacobian and the damped Newton inverse kinematics.

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"
#include "robot/device/Body.h"
#include "robot/humanoid/Humanoid.h"

namespace robot::humanoid {

bool Humanoid::findRoute(unsigned int from, unsigned int to, Route& route) const {
    route.clear();
    BonePtr bone = getBone(to);
    if (!bone)
        return false;
    if (from == to)
        return true;
    for (;;) {
        route.push_front(bone);
        bone = bone->mother();
        if (!bone)
            return false;
        if (bone->getId() == from)
            return true;
    }
}

bool Humanoid::findRoute(ESkeleton from, ESkeleton to, Route& route) const {
    const auto fromIt = mBoneIds.find(from);
    const auto toIt = mBoneIds.find(to);
    if (fromIt == mBoneIds.end() || toIt == mBoneIds.end())
        return false;
    return findRoute(fromIt->second, toIt->second, route);
}

void Humanoid::forwardKinematics(const Route& route, const Matrix& base, const AngleMap& angles,
                                 MatrixMap& out) const {
    Matrix m = base;
    for (const BonePtr& bone : route) {
        bone->forwardKinematics(m, angles);
        out[bone->getId()] = m;
    }
}

void Humanoid::forwardKinematics(ESkeleton base, const Matrix& baseMat, const AngleMap& angles,
                                 MatrixMap& out) const {
    const unsigned int id = getBoneId(base);
    const Bone* bone = findBone(id);
    // Bone ids run from 0 without gaps and every bone is in the tree, so a map of the same size
    // whose first key is 0 and last key is the highest id holds exactly the skeleton's bones:
    // the pass below then overwrites every entry and needs no allocation.
    const bool holdsTheBones = !out.empty() && out.size() == mBones.size() && out.begin()->first == 0 &&
                               out.rbegin()->first == mBones.size() - 1;
    if (!bone || !holdsTheBones)
        out.clear();
    if (!bone)
        return;

    out[id] = baseMat;
    Matrix m = baseMat;
    bone->backwardKinematics(m, angles, out);
    if (mRootBone && mRootBone->child())
        mRootBone->child()->forwardKinematics(m, angles, out);
}

Humanoid::Vector3f Humanoid::calcCenterOfMass(const MatrixMap& mats) const {
    float total = 0;
    Vector3f sum;
    for (const auto& [id, mat] : mats) {
        const Bone* bone = findBone(id);
        if (!bone)
            continue;
        const float mass = bone->getBody()->mass();
        total += mass;
        sum += mat.pos() * mass;
    }
    // No bodies (or no mass) has no centre: the origin rather than a NaN that would spread
    // through every later estimate.
    if (!(total > 0))
        return Vector3f();
    return sum * (1.0f / total);
}

Humanoid::PoseError Humanoid::calcVWerr(const Matrix& target, const Matrix& current) {
    const Vector3f dp = target.pos() - current.pos();
    const math::TMatrix<float, 3, 3> p = current.rot().transposed() * target.rot();
    const float theta = std::acos((p(0, 0) + p(1, 1) + p(2, 2) - 1) * 0.5f);
    float k = static_cast<float>(theta * 0.5 / std::sin(static_cast<double>(theta)));
    // No turn gives 0/0, a trace rounded out of range an arc cosine of NaN.
    if (std::isnan(k))
        k = 0.5f;
    const Vector3f w(p(2, 1) - p(1, 2), p(0, 2) - p(2, 0), p(1, 0) - p(0, 1));
    const Vector3f dw = current.rotateVector(w * k);
    return PoseError(dp.x(), dp.y(), dp.z(), dw.x(), dw.y(), dw.z());
}

void Humanoid::calcJacobian(const Route& route, const MatrixMap& mats, Jacobian& j) const {
    if (route.empty())
        return;
    const auto endIt = mats.find(route.back()->getId());
    Vector3f end;
    if (endIt != mats.end()) {
        Matrix endJoint = endIt->second;
        route.back()->calcJointGlobalMatFromBody(endJoint);
        end = endJoint.pos();
    }

    std::size_t row = 0;
    for (const BonePtr& bone : route) {
        if (row >= Jacobian::rows())
            break;
        const auto it = mats.find(bone->getId());
        if (endIt == mats.end() || it == mats.end()) {
            for (std::size_t c = 0; c < Jacobian::cols(); ++c)
                j(row, c) = 0;
            ++row;
            continue;
        }
        const Vector3f axis = bone->calcJointGlobalAxisFromBody(it->second);
        Matrix joint = it->second;
        bone->calcJointGlobalMatFromBody(joint);
        const Vector3f linear = math::cross(axis, end - joint.pos());
        for (std::size_t c = 0; c < 3; ++c) {
            j(row, c) = linear[c];
            j(row, c + 3) = axis[c];
        }
        ++row;
    }
}

bool Humanoid::inverseKinematics(const Route& route, const Matrix& base, const Matrix& target,
                                 AngleMap& angles, MatrixMap& mats) const {
    constexpr std::size_t kJoints = 6;
    mats.clear();
    if (route.size() != kJoints)
        return false;
    unsigned int ids[kJoints];
    std::size_t n = 0;
    for (const BonePtr& bone : route) {
        const device::joint::Joint* joint = bone->getJoint();
        if (!joint || joint->getDegreesOfFreedom().empty())
            return false;
        ids[n++] = joint->DOF(0).mId;
    }
    const unsigned int endId = route.back()->getId();

    Jacobian j;
    for (int iteration = 0; iteration < IK_MAX_ITERATIONS; ++iteration) {
        forwardKinematics(route, base, angles, mats);
        const PoseError e = calcVWerr(target, mats[endId]);
        const float square = e.dot(e);
        if (square < 1e-10)
            return true;
        // A target or angle that is not a number never converges.
        if (!std::isfinite(square))
            return false;

        calcJacobian(route, mats, j);
        if (!j.inverse())
            return false;

        for (std::size_t c = 0; c < kJoints; ++c) {
            float dq = 0;
            for (std::size_t r = 0; r < kJoints; ++r)
                dq += e[r] * j(r, c);
            dq *= 0.3f;
            const float d = std::clamp(dq, -3.14f, 3.14f);
            float& a = angles[ids[c]];
            a = math::normalizeAngle(a + static_cast<float>(d * 180 / math::kPi));
        }
    }
    return false;
}

bool Humanoid::legInverseKinematics(bool left, const Matrix& body, const Matrix& foot,
                                    AngleMap& angles) const {
    const int leg = left ? 0 : 1;
    if (!mHasLegRoute[leg])
        return false;
    MatrixMap mats;
    return inverseKinematics(mLegRoutes[leg], body, foot, angles, mats);
}

float Humanoid::calJointTurnAngle(unsigned int id, float from, float to) const {
    const auto it = mDOFs.find(id);
    if (it != mDOFs.end()) {
        from = it->second.clampToStops(from);
        to = it->second.clampToStops(to);
        // A joint whose stops do not span the whole circle can only get there through its range:
        // wrapping a turn of more than half a circle would send it the other way, into its far
        // stop, where it would stay.
        if (it->second.mHighStopDeg - it->second.mLowStopDeg < 360.0f)
            return to - from;
    }
    return math::normalizeAngle(to - from);
}

}  // namespace robot::humanoid
