// The Nao's own leg inverse kinematics: the reach clamp, the Newton solve with a repair of the
// joint ranges from the leg's geometry and its retries, and the closed-form solve of the knee and
// ankle with a descent of the hip.
//
// Every solver here checks its answer before it reports success: the angles lie within the
// joints' stops (the server holds a joint at its stop anyway, so an angle beyond it is not a
// pose the robot can take) and forward kinematics of them puts the foot at the target within
// Nao::REACH_TOLERANCE and Nao::TURN_TOLERANCE_DEG. A solver that fails puts the leg's angles of
// the caller's map back as they were, so a caller never walks on with half a solve.

#include <cmath>
#include <optional>

#include "lib/math/Angle.h"
#include "lib/math/Rodrigues.h"
#include "robot/humanoid/Nao.h"
#include "robot/humanoid/NaoLegTriangle.h"

namespace robot::humanoid {

namespace {

using Joint = device::joint::Joint;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;
using Rotation = Matrix::Rotation;
using AngleMap = Humanoid::AngleMap;
using MatrixMap = Humanoid::MatrixMap;

constexpr int kLegJoints = 6;
constexpr int kHipJoints = 3;

/** The most passes of the hip descent. */
constexpr int kHipPasses = 1000;
/**
 * The hip descent stops when the squared pose error of the thigh falls below this: 0.1 mm and
 * 0.006 degrees. A looser bound (1e-4, an error of 1 cm or 0.6 degrees) leaves the foot, a
 * quarter metre below the hip, millimetres off its target. The Nao's hip converges to it in
 * some 40 passes from a few degrees off.
 */
constexpr double kHipTolerance = 1e-8;

/** The six bones of one leg from the hip down, their joints and the ids of their first axes. */
struct Leg {
    const Humanoid::Route* route = nullptr;
    const Bone* bones[kLegJoints] = {};
    const Joint* joints[kLegJoints] = {};
    unsigned int ids[kLegJoints] = {};

    /** False unless the route has six bones, each with a joint that has an axis. */
    bool take(const Humanoid::Route* legRoute) {
        if (!legRoute || legRoute->size() != kLegJoints)
            return false;
        route = legRoute;
        int k = 0;
        for (const Humanoid::BonePtr& bone : *legRoute) {
            const Joint* joint = bone->getJoint();
            if (!joint || joint->getDegreesOfFreedom().empty())
                return false;
            bones[k] = bone.get();
            joints[k] = joint;
            ids[k] = joint->DOF(0).mId;
            ++k;
        }
        return true;
    }
};

/** Some angles of a map as they were, absent ones included, to put back after a failed solve. */
template <int N>
class SavedAngles {
public:
    SavedAngles(const unsigned int (&ids)[N], const AngleMap& angles) {
        for (int k = 0; k < N; ++k) {
            mIds[k] = ids[k];
            const auto it = angles.find(ids[k]);
            mPresent[k] = it != angles.end();
            mValues[k] = mPresent[k] ? it->second : 0.0f;
        }
    }

    void restore(AngleMap& angles) const {
        for (int k = 0; k < N; ++k) {
            if (mPresent[k])
                angles[mIds[k]] = mValues[k];
            else
                angles.erase(mIds[k]);
        }
    }

private:
    unsigned int mIds[N];
    float mValues[N];
    bool mPresent[N];
};

/** The leg's angle k, which the map holds once the Newton solve has run. */
float& angleOf(AngleMap& angles, const Leg& leg, int k) {
    return angles[leg.ids[k]];
}

bool inRange(const Joint* joint, float deg) {
    return joint->inRange(0, deg);
}

bool withinStops(const Joint* joint, float deg) {
    const Joint::DegreeOfFreedom& axis = joint->DOF(0);
    return deg >= axis.mLowStopDeg && deg <= axis.mHighStopDeg;
}

/** The angle clamped into the first axis's stops, the upper one tested first as the joints do. */
float clampToStops(const Joint* joint, float deg) {
    return joint->DOF(0).clampToStops(deg);
}

/**
 * The leg triangle for the hip at hip (a field point) and the foot bone at foot; nothing when
 * the hip lies at the ankle (or the lengths are no numbers).
 */
std::optional<NaoLegTriangle> legTriangle(const Nao& nao, const Bone& footBone, const Matrix& foot,
                                          const Vector3f& hip) {
    Matrix ankle = foot;
    footBone.calcJointGlobalMatFromBody(ankle);
    // The ankle joint's frame turns as the foot does, so this is the hip in the foot's axes.
    return NaoLegTriangle::make(ankle.inverseTransform(hip), nao.getThighLength(), nao.getShankLength());
}

/** The hip pitch that, with the other five angles, turns the foot as wanted. */
float hipPitch(const Leg& leg, const Matrix& body, const Matrix& foot, const float (&a)[kLegJoints]) {
    const Rotation hip = body.rot() * math::rodrigues(leg.joints[0]->DOF(0).mAxis, a[0]) *
                         math::rodrigues(leg.joints[1]->DOF(0).mAxis, a[1]);
    const Rotation below = Matrix::rotY(-a[5]) * Matrix::rotX(-(a[3] + a[4]));
    const Rotation y = hip.transposed() * foot.rot() * below;
    return math::atan2Deg(y(2, 1), y(1, 1));
}

/** True when forward kinematics of the leg's angles puts the foot at foot within the tolerances. */
bool reaches(const Leg& leg, const Matrix& body, const Matrix& foot, const AngleMap& angles) {
    Matrix m = body;
    for (const Bone* bone : leg.bones)
        bone->forwardKinematics(m, angles);
    const Humanoid::PoseError e = Humanoid::calcVWerr(foot, m);
    const float position = Vector3f(e[0], e[1], e[2]).length();
    const float turn = Vector3f(e[3], e[4], e[5]).length();
    return position <= Nao::REACH_TOLERANCE &&
           turn <= static_cast<float>(Nao::TURN_TOLERANCE_DEG * math::kPi / 180);
}

enum class Attempt { SOLVED, RETRY, GIVE_UP };

/**
 * One attempt of legIK: the Newton solve, the repair, the tests. On RETRY the map holds the
 * attempt's angles with the failing joint at the middle of its range, the next start.
 */
Attempt solveOnce(const Nao& nao, const Leg& leg, const Matrix& body, const Matrix& foot, AngleMap& angles,
                  MatrixMap& mats) {
    if (!nao.inverseKinematics(*leg.route, body, foot, angles, mats)) {
        angleOf(angles, leg, 0) = leg.joints[0]->getRangeBisector(0);
        return Attempt::RETRY;
    }
    float solved[kLegJoints];
    float a[kLegJoints];
    for (int k = 0; k < kLegJoints; ++k)
        solved[k] = a[k] = angleOf(angles, leg, k);

    // The first hip joint: the other way round, or mirrored, and the hip roll that then keeps
    // the thigh where the solve put it (the thigh read as Ry(roll) * Rx(pitch) below the hip).
    if (!inRange(leg.joints[0], a[0])) {
        float t = math::normalizeAngle(a[0] + 180);
        if (!inRange(leg.joints[0], t))
            t = -a[0];
        a[0] = t;
        const Rotation hip = body.rot() * math::rodrigues(leg.joints[0]->DOF(0).mAxis, a[0]);
        const Rotation x = hip.transposed() * mats.at(leg.bones[2]->getId()).rot();
        a[1] = math::atan2Deg(-x(2, 0), x(0, 0));
    }
    if (!inRange(leg.joints[1], a[1]))
        a[1] = math::normalizeAngle(a[1] + 180);

    const std::optional<NaoLegTriangle> triangle =
        legTriangle(nao, *leg.bones[5], foot, mats.at(leg.bones[0]->getId()).pos());
    if (!triangle)
        return Attempt::GIVE_UP;
    if (!inRange(leg.joints[3], a[3]))
        a[3] = triangle->kneeAngle();
    a[4] = triangle->anklePitch();
    if (!inRange(leg.joints[5], a[5])) {
        a[5] = triangle->ankleRoll();
        if (!inRange(leg.joints[5], a[5]))
            a[5] = math::normalizeAngle(a[5] + 180);
    }
    a[2] = hipPitch(leg, body, foot, a);

    for (int k = 0; k < kLegJoints; ++k)
        angleOf(angles, leg, k) = a[k];
    for (int k = 0; k < kLegJoints; ++k) {
        if (!inRange(leg.joints[k], a[k])) {
            angleOf(angles, leg, k) = leg.joints[k]->getRangeBisector(0);
            return Attempt::RETRY;
        }
    }

    // The range test allows 3 degrees beyond each stop, which the joint cannot turn: the pose
    // must reach the foot with the angles at the stops.
    for (int k = 0; k < kLegJoints; ++k)
        angleOf(angles, leg, k) = clampToStops(leg.joints[k], a[k]);
    if (reaches(leg, body, foot, angles))
        return Attempt::SOLVED;

    // The repair has moved the pose off the target. The solve's own pose is exact; it serves
    // when it lies within the stops, else the next attempt starts with its first joint beyond
    // them in the middle of the range.
    for (int k = 0; k < kLegJoints; ++k) {
        if (!withinStops(leg.joints[k], solved[k])) {
            angleOf(angles, leg, k) = leg.joints[k]->getRangeBisector(0);
            return Attempt::RETRY;
        }
    }
    for (int k = 0; k < kLegJoints; ++k)
        angleOf(angles, leg, k) = solved[k];
    if (reaches(leg, body, foot, angles))
        return Attempt::SOLVED;
    angleOf(angles, leg, 0) = leg.joints[0]->getRangeBisector(0);
    return Attempt::RETRY;
}

/**
 * The hip descent of inverseHip on three jointed bones, without putting the map back. Each pass
 * turns every joint by its axis's share of the thigh's pose error (a Jacobian-transpose step,
 * which is in radians) and clamps the three into their stops. With the Nao's hip axes (one at
 * 45 degrees, then y, then x) the turn error shrinks by about 0.7 each pass; taken as degrees
 * without conversion the same step shrinks it by 1 % and takes thousands of passes.
 */
bool descendHip(const Bone* const (&bones)[kHipJoints], const Matrix& body, const Matrix& target,
                AngleMap& angles) {
    unsigned int ids[kHipJoints];
    for (int k = 0; k < kHipJoints; ++k)
        ids[k] = bones[k]->getJoint()->DOF(0).mId;

    Matrix m[kHipJoints];
    for (int pass = 0; pass < kHipPasses; ++pass) {
        Matrix step = body;
        for (int k = 0; k < kHipJoints; ++k) {
            bones[k]->forwardKinematics(step, angles);
            m[k] = step;
        }
        const Humanoid::PoseError e = Humanoid::calcVWerr(target, m[kHipJoints - 1]);
        const float square = e.dot(e);
        if (square < kHipTolerance)
            return true;
        if (!std::isfinite(square))
            return false;

        const Vector3f position(e[0], e[1], e[2]);
        const Vector3f turn(e[3], e[4], e[5]);
        float turns[kHipJoints];
        for (int k = 0; k < kHipJoints; ++k) {
            const Vector3f axis = bones[k]->calcJointGlobalAxisFromBody(m[k]);
            turns[k] = static_cast<float>(
                (math::cross(axis, target.pos() - m[k].pos()).dot(position) + axis.dot(turn)) * 180 /
                math::kPi);
        }
        for (int k = 0; k < kHipJoints; ++k)
            angles[ids[k]] += turns[k];
        for (const Bone* bone : bones)
            bone->restricJointAngles(angles);
    }
    return false;
}

}  // namespace

bool Nao::legInverseKinematics(bool left, const Matrix& body, const Matrix& foot, AngleMap& angles) const {
    const BonePtr hipBone = getBone(left ? LHIP1 : RHIP1);
    const BonePtr footBone = getBone(left ? LFOOT : RFOOT);
    if (!hipBone || !footBone || !math::isFinite(body) || !math::isFinite(foot))
        return false;

    Matrix hip = body;
    hipBone->calcJointGlobalMatFromParent(hip);
    Matrix ankle = foot;
    footBone->calcJointGlobalMatFromBody(ankle);
    const Vector3f reach = ankle.pos() - hip.pos();
    const float length = reach.length();
    if (!(length > mMaxLegLength))
        return legIK(left, body, foot, angles, LEG_IK_ATTEMPTS);

    // Out of reach: the foot slides, turned as it is, along the line from the hip until its
    // ankle joint lies at the leg's length.
    Matrix target = foot;
    target.pos() = foot.pos() - ankle.pos() + hip.pos() + reach * (mMaxLegLength / length);
    return legIK(left, body, target, angles, LEG_IK_ATTEMPTS);
}

bool Nao::legIK(bool left, const Matrix& body, const Matrix& foot, AngleMap& angles, int attempts) const {
    Leg leg;
    if (attempts < 1 || !leg.take(getLegRoute(left)) || !(mThighLength > 0) || !(mShankLength > 0) ||
        !math::isFinite(body) || !math::isFinite(foot))
        return false;

    const SavedAngles<kLegJoints> saved(leg.ids, angles);
    // A start that is no number would make every Newton step one.
    for (const unsigned int id : leg.ids) {
        const auto it = angles.find(id);
        if (it != angles.end() && !std::isfinite(it->second))
            it->second = 0;
    }
    MatrixMap mats;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Attempt result = solveOnce(*this, leg, body, foot, angles, mats);
        if (result == Attempt::SOLVED)
            return true;
        if (result == Attempt::GIVE_UP)
            break;
    }
    saved.restore(angles);
    return false;
}

bool Nao::legIK2(bool left, const Matrix& body, const Matrix& foot, AngleMap& angles) const {
    Leg leg;
    if (!leg.take(getLegRoute(left)) || !(mThighLength > 0) || !(mShankLength > 0) || !math::isFinite(body) ||
        !math::isFinite(foot))
        return false;

    // From the first hip joint's frame for the torso, not from a solved pose.
    Matrix hip = body;
    leg.bones[0]->calcJointGlobalMatFromParent(hip);
    const std::optional<NaoLegTriangle> triangle = legTriangle(*this, *leg.bones[5], foot, hip.pos());
    if (!triangle)
        return false;

    const SavedAngles<kLegJoints> saved(leg.ids, angles);
    angleOf(angles, leg, 3) = triangle->kneeAngle();
    angleOf(angles, leg, 4) = triangle->anklePitch();
    angleOf(angles, leg, 5) = triangle->ankleRoll();

    // Up from the foot through ankle roll, ankle pitch and knee: where the thigh must be.
    Matrix thigh = foot;
    for (int k = kLegJoints - 1; k >= kHipJoints; --k)
        leg.bones[k]->backwardKinematics(thigh, angles);

    const Bone* const hipBones[kHipJoints] = {leg.bones[0], leg.bones[1], leg.bones[2]};
    bool solved = descendHip(hipBones, body, thigh, angles);
    if (solved) {
        for (int k = kHipJoints; k < kLegJoints; ++k)
            angleOf(angles, leg, k) = clampToStops(leg.joints[k], angleOf(angles, leg, k));
        solved = reaches(leg, body, foot, angles);
    }
    if (!solved)
        saved.restore(angles);
    return solved;
}

bool Nao::inverseHip(const BonePtr& hip1, const BonePtr& hip2, const BonePtr& thighBone, const Matrix& body,
                     const Matrix& thigh, AngleMap& angles) const {
    const Bone* const bones[kHipJoints] = {hip1.get(), hip2.get(), thighBone.get()};
    unsigned int ids[kHipJoints];
    for (int k = 0; k < kHipJoints; ++k) {
        if (!bones[k] || !bones[k]->getJoint() || bones[k]->getJoint()->getDegreesOfFreedom().empty())
            return false;
        ids[k] = bones[k]->getJoint()->DOF(0).mId;
    }
    if (!math::isFinite(body) || !math::isFinite(thigh))
        return false;
    const SavedAngles<kHipJoints> saved(ids, angles);
    if (descendHip(bones, body, thigh, angles))
        return true;
    saved.restore(angles);
    return false;
}

}  // namespace robot::humanoid
