#include "task/LowerLimbsMotion.h"

#include <boost/pointer_cast.hpp>

#include "controller/ArmMotion.h"
#include "controller/Timing.h"
#include "core/CurrentHumanoid.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace task {

namespace {

/** A motion is over once less than this of its duration remains, s. */
constexpr float kDoneMargin = 0.001f;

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
            return controller::Timing::control(present, mJointAngles, remain, mNextAngles, next->getRemainTime());
    }
    return controller::Timing::control(present, mJointAngles, remain, mJointAngles, -1);
}

bool LowerLimbsMotion::revise(TaskPtr /*task*/) {
    return false;
}

}  // namespace task
