#include "task/LowerLimbsMotion.h"

#include <algorithm>
#include <cmath>

#include <boost/pointer_cast.hpp>

#include "controller/ArmMotion.h"
#include "controller/Timing.h"
#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace task {

namespace {

/** A motion is over once less than this of its duration remains, s. */
constexpr float kDoneMargin = 0.001f;

/** The fastest the server turns a hinge, rad/s; it clamps every faster speed to this. */
constexpr float kServoSpeed = 6.1395f;

/**
 * Slows all joints of the action by one factor so that the fastest stays within the servos' speed.
 * The server would otherwise clamp only the fast joints (in long steps the ankles, at twice the
 * servos' speed), so the legs would leave the planned pose: the swing foot lands tilted and the
 * torso pitches. Slowed together, the joints keep to the pose's path and only reach it later.
 */
LowerLimbsMotion::ActionPtr withinServoSpeed(LowerLimbsMotion::ActionPtr action) {
    auto* joints = dynamic_cast<action::JointAction*>(action.get());
    if (!joints)
        return action;
    float fastest = 0;
    for (const auto& entry : joints->mJointSpeeds)
        fastest = std::max(fastest, std::fabs(entry.second));
    if (fastest > kServoSpeed) {
        const float factor = kServoSpeed / fastest;
        for (auto& entry : joints->mJointSpeeds)
            entry.second *= factor;
    }
    return action;
}

}  // namespace

LowerLimbsMotion::LowerLimbsMotion(const Matrix& body, const Matrix& leftFoot, const Matrix& rightFoot,
                                   float duration, Task* parent)
    : Task(duration, parent), mBodyTrans(body), mLeftFootTrans(leftFoot), mRightFootTrans(rightFoot) {}

LowerLimbsMotion::LowerLimbsMotion(float duration, Task* parent) : Task(duration, parent) {}

float LowerLimbsMotion::yawOf(const Matrix::Rotation& rotation) {
    return math::atan2Deg(rotation(1, 0), rotation(0, 0));
}

bool LowerLimbsMotion::calJoints(AngleMap& angles) const {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (!model)
        return false;
    const bool left = model->legInverseKinematics(true, mBodyTrans, mLeftFootTrans, angles);
    const bool right = model->legInverseKinematics(false, mBodyTrans, mRightFootTrans, angles);
    controller::ArmMotion::control(angles, mLeftFootTrans.pos(), mRightFootTrans.pos(), mBodyTrans.pos());
    return left && right;
}

bool LowerLimbsMotion::isDone() const {
    return getRemainTime() < kDoneMargin;
}

LowerLimbsMotion::ActionPtr LowerLimbsMotion::perform() {
    Task::perform();
    const perception::JointPerception& present = core::WorldModel::GetSingleton().mPredictedPerception.mJointPerception;
    present.jointAngles(mJointAngles);
    calJoints(mJointAngles);
    const float remain = getRemainTime();
    const auto next = boost::dynamic_pointer_cast<const LowerLimbsMotion>(getNextOfAllSubTask());
    if (next) {
        mNextAngles = mJointAngles;
        if (next->calJoints(mNextAngles))
            return withinServoSpeed(
                controller::Timing::control(present, mJointAngles, remain, mNextAngles, next->getRemainTime()));
    }
    return withinServoSpeed(controller::Timing::control(present, mJointAngles, remain, mJointAngles, -1));
}

bool LowerLimbsMotion::revise(TaskPtr /*task*/) {
    return false;
}

}  // namespace task
