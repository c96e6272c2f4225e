#include "controller/ArmMotion.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"

namespace controller {
namespace {

/** The arm and hip pitch joint ids of one robot model; a name the model lacks gives unsigned -1. */
struct ArmIds {
    const robot::humanoid::Humanoid* model = nullptr;
    unsigned int laj1, laj2, laj3, laj4, raj1, raj2, raj3, raj4, llj3, rlj3;
};

unsigned int idOf(const robot::humanoid::Humanoid* model, const char* name) {
    return model ? static_cast<unsigned int>(model->getJointSensorId(name)) : static_cast<unsigned int>(-1);
}

/** The ids of the current model, looked up by name only when the model changes. */
const ArmIds& armIds() {
    thread_local ArmIds ids{};
    thread_local bool known = false;
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (!known || ids.model != model) {
        ids = ArmIds{model,
                     idOf(model, "laj1"), idOf(model, "laj2"), idOf(model, "laj3"), idOf(model, "laj4"),
                     idOf(model, "raj1"), idOf(model, "raj2"), idOf(model, "raj3"), idOf(model, "raj4"),
                     idOf(model, "llj3"), idOf(model, "rlj3")};
        known = true;
    }
    return ids;
}

/**
 * How far a shoulder swings forward per metre by which the other side's foot leads the mean of the
 * feet, degrees. A full 0.25 m stride swings an arm about 15 degrees either way; ten times as much
 * flung the arms from stop to stop at several times the servos' speed, and their reaction twisted
 * the walking robot about its vertical axis.
 */
constexpr float kSwingPerMetre = 120.0f;

/** The elbows follow the shoulders so that the forearms hang forward. */
void elbowsFromShoulders(ArmMotion::AngleMap& angles, const ArmIds& ids, float left, float right) {
    angles[ids.laj4] = (left + 120) * -0.5f;
    angles[ids.raj4] = (right + 120) * 0.5f;
}

float speedOf(const action::JointAction& action, unsigned int id) {
    const auto it = action.mJointSpeeds.find(id);
    return it == action.mJointSpeeds.end() ? 0.0f : it->second * static_cast<float>(180.0 / math::kPi);
}

}  // namespace

void ArmMotion::control(AngleMap& angles, const Vector3f& leftFoot, const Vector3f& rightFoot,
                        const Vector3f& /*body*/) {
    const ArmIds& ids = armIds();
    const float mean = (leftFoot[1] + rightFoot[1]) / 2;
    const float left = (rightFoot[1] - mean) * kSwingPerMetre - 90;
    const float right = (leftFoot[1] - mean) * kSwingPerMetre - 90;
    angles[ids.laj1] = left;
    angles[ids.raj1] = right;
    angles[ids.laj2] = 0;
    angles[ids.raj2] = 0;
    angles[ids.laj3] = -90;
    angles[ids.raj3] = 90;
    elbowsFromShoulders(angles, ids, left, right);
}

void ArmMotion::control(AngleMap& angles) {
    const ArmIds& ids = armIds();
    const float left = -80 - (angles[ids.llj3] - 30);
    const float right = -80 - (angles[ids.rlj3] - 30);
    angles[ids.laj1] = left;
    angles[ids.raj1] = right;
    elbowsFromShoulders(angles, ids, left, right);
}

ArmMotion::ActionPtr ArmMotion::control(const ActionPtr& action) {
    auto* joints = dynamic_cast<action::JointAction*>(action.get());
    if (!joints)
        return action;
    const ArmIds& ids = armIds();
    const float left = -speedOf(*joints, ids.llj3);
    const float right = -speedOf(*joints, ids.rlj3);
    for (const unsigned int id : {ids.laj1, ids.laj4}) {
        if (id > 1)
            joints->mJointSpeeds[id] = action::JointAction::toRadians(left);
    }
    for (const unsigned int id : {ids.raj1, ids.raj4}) {
        if (id > 1)
            joints->mJointSpeeds[id] = action::JointAction::toRadians(right);
    }
    return action;
}

ArmMotion::ActionPtr ArmMotion::control() {
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    if (!model)
        return action;
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float a = 2 * model->getHalfFeetDistance();
    const float s = model->getHalfShoulderWidth();
    const float arm = model->getArmMass();
    const float force = std::sqrt(wm.mFootForce[0] * wm.mFootForce[0] + wm.mFootForce[1] * wm.mFootForce[1]);
    const float speed = force * (2 * arm) * 10 * a / (((-0.5f * a + s) * 2 + a) * model->getTotalMass() * arm);
    float left = 0;
    if (wm.mSupportFoot == robot::humanoid::Humanoid::LFOOT)
        left = speed;
    else if (wm.mSupportFoot == robot::humanoid::Humanoid::RFOOT)
        left = -speed;
    else
        return action;
    const ArmIds& ids = armIds();
    if (ids.laj1 > 1)
        action->mJointSpeeds[ids.laj1] = action::JointAction::toRadians(left);
    if (ids.raj1 > 1)
        action->mJointSpeeds[ids.raj1] = action::JointAction::toRadians(-left);
    return action;
}

}  // namespace controller
