/*
 * Keeps the axis records of a joint and guards access to them by index. Reads go through DOF,
 * which falls back to an empty record, and writes go through editDOF and store, which refuse an
 * unknown axis. The angle functions work on the stops in these records and find angles in a map by
 * axis id, not by axis index.
 */
#include "robot/device/joint/Joint.h"

#include <iostream>

#include "lib/math/Angle.h"

namespace robot::device::joint {

Joint::Joint(const std::string& name, std::size_t dofCount) : mDegreesOfFreedom(dofCount) {
    setName(name);
}

void Joint::attach(const boost::shared_ptr<Body>& body1, const boost::shared_ptr<Body>& body2) {
    mBody1 = body1;
    mBody2 = body2;
}

bool Joint::hasDegreeOfFreedom(int dof) const {
    return dof >= 0 && static_cast<std::size_t>(dof) < mDegreesOfFreedom.size();
}

const Joint::DegreeOfFreedom& Joint::DOF(int dof) const {
    // What a reader sees for an index that names no axis: no turn, no range, no id.
    static const DegreeOfFreedom noAxis;
    // Both possible results outlive the call, so returning a reference is valid; the static record
    // is shared by all joints and stays const.
    return hasDegreeOfFreedom(dof) ? mDegreesOfFreedom[static_cast<std::size_t>(dof)] : noAxis;
}

Joint::DegreeOfFreedom* Joint::editDOF(int dof) {
    return hasDegreeOfFreedom(dof) ? &mDegreesOfFreedom[static_cast<std::size_t>(dof)] : nullptr;
}

namespace {

// The member pointer selects the field, so one null check serves all the setters, for float fields
// and the unsigned id alike.
template <class T>
bool store(Joint::DegreeOfFreedom* axis, T Joint::DegreeOfFreedom::*field, T value) {
    if (!axis)
        return false;
    axis->*field = value;
    return true;
}

}  // namespace

bool Joint::setMaxMotorForce(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mMaxMotorForce, value);
}

bool Joint::setLowStopDeg(int dof, float deg) {
    return store(editDOF(dof), &DegreeOfFreedom::mLowStopDeg, deg);
}

bool Joint::setHighStopDeg(int dof, float deg) {
    return store(editDOF(dof), &DegreeOfFreedom::mHighStopDeg, deg);
}

bool Joint::setCFM(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mCFM, value);
}

bool Joint::setStopCFM(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mStopCFM, value);
}

bool Joint::setStopERP(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mStopERP, value);
}

bool Joint::setFudgeFactor(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mFudgeFactor, value);
}

bool Joint::setBounce(int dof, float value) {
    return store(editDOF(dof), &DegreeOfFreedom::mBounce, value);
}

bool Joint::setJointMaxSpeed1(float speed) {
    return store(editDOF(0), &DegreeOfFreedom::mJointMaxSpeed, speed);
}

bool Joint::setJointMaxSpeed2(float speed) {
    return store(editDOF(1), &DegreeOfFreedom::mJointMaxSpeed, speed);
}

bool Joint::setDegreeOfFreedomId(int dof, unsigned int id) {
    return store(editDOF(dof), &DegreeOfFreedom::mId, id);
}

bool Joint::inRange(int dof, float angleDeg) const {
    // This test cannot be left to DOF: the empty record has stops of 0, so an angle of 1 would
    // count as in range for an axis that does not exist.
    if (!hasDegreeOfFreedom(dof))
        return false;
    const DegreeOfFreedom& axis = DOF(dof);
    // Stops of -10 and 45 accept angles strictly between -13 and 48.
    return axis.mLowStopDeg - 3 < angleDeg && angleDeg < axis.mHighStopDeg + 3;
}

float Joint::getRangeBisector(int dof) const {
    if (!hasDegreeOfFreedom(dof))
        return 0;
    const DegreeOfFreedom& axis = DOF(dof);
    // Halving each stop first cannot overflow, and gives the same float as halving their sum.
    float mid = axis.mLowStopDeg * 0.5f + axis.mHighStopDeg * 0.5f;
    // For an inverted range the plain mean lies opposite the wanted arc. With low 170 and high
    // -100 the mean is 35; adding 180 gives 215, which normalizes to -145, the middle of the arc
    // from 170 to 260.
    if (axis.mLowStopDeg > axis.mHighStopDeg)
        mid += 180;
    return math::normalizeAngle(mid);
}

void Joint::restricJointAngles(AngleMap& angles) const {
    for (const DegreeOfFreedom& axis : mDegreesOfFreedom) {
        // A missing entry is created as 0 and then clamped, so stops of 10 and 50 leave it at 10.
        // Axes need their ids first, since unnumbered ones all share the NO_ID entry.
        float& angle = angles[axis.mId];
        angle = axis.clampToStops(angle);
    }
}

math::TVector<float, 3> Joint::mapAxis(int index) {
    switch (index) {
        case 0:
            return math::TVector<float, 3>(1, 0, 0);
        case 1:
            return math::TVector<float, 3>(0, 1, 0);
        case 2:
            return math::TVector<float, 3>(0, 0, 1);
        default:
            std::cerr << "[Joint Error] : do not know the mean of axis " << index << std::endl;
            return math::TVector<float, 3>();
    }
}

float Joint::angleOf(const DegreeOfFreedom& axis, const AngleMap& angles) {
    // Using find leaves the caller's map unchanged, unlike the indexing in restricJointAngles,
    // which inserts missing ids.
    const AngleMap::const_iterator it = angles.find(axis.mId);
    return it == angles.end() ? 0.0f : it->second;
}

}  // namespace robot::device::joint
