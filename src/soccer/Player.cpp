#include "soccer/Player.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/action/InitAction.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "task/CameraMotion.h"

namespace soccer {
namespace {

/** Closer than this to the beam target (metres, across the field) the player is not beamed again. */
constexpr float kBeamTolerance = 0.05f;

}  // namespace

Player::Player() = default;

Player::~Player() = default;

bool Player::init() {
    if (!core::Agent::init())
        return false;
    const boost::shared_ptr<perception::Perception> first = sense();
    if (!first)
        return false;
    if (!core::WorldModel::GetSingleton().update(first))
        return false;
    const configuration::Options& options = configuration::Configuration::GetSingleton().getOptions();
    return perform(boost::make_shared<action::InitAction>(options.getTeamName(), options.getUnum()));
}

boost::shared_ptr<action::Action> Player::think() {
    const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
    actions->add(headCommand());
    // The play-mode handlers are not built yet (a later issue): in every play mode the body
    // finishes the start-up keyframes and then stands in "squat".
    actions->add(holdSquat());
    return actions;
}

boost::shared_ptr<action::Action> Player::headCommand() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (wm.newest().mVision) {
        task::CameraMotion camera(nullptr);
        return camera.perform();
    }
    // No vision this cycle: keep the head turning as head control last chose.
    const boost::shared_ptr<action::JointAction> head = boost::make_shared<action::JointAction>();
    head->set4Search(0, wm.mHeadPanSpeed);
    head->set4Search(1, wm.mHeadTiltSpeed);
    return head;
}

boost::shared_ptr<action::Action> Player::holdSquat() {
    controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    const std::string& playing = keyframes.mCurrentTaskName;
    if (!playing.empty() && playing != controller::FixedAngleTrace::kChainEnd)
        return keyframes.continueTask();
    return keyframes.controlPreferThan("squat", "*");
}

boost::shared_ptr<action::Action> Player::beamAndInit(const math::TVector<float, 3>& pos) {
    // The balance watch, which this also resets, comes with a later issue.
    mTask.clear();
    const boost::shared_ptr<action::Action> beam = boost::make_shared<action::BeamAction>(pos);
    controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    const boost::shared_ptr<action::Action> init = keyframes.controlPreferThan("init", "*");
    const math::Vector3f& seen = core::WorldModel::GetSingleton().mMyVisionPos;
    const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
    if (std::hypot(pos[0] - seen[0], pos[1] - seen[1]) < kBeamTolerance) {
        actions->add(keyframes.controlPreferThan("squat", "*"));
        return actions;
    }
    actions->add(beam);
    actions->add(init);
    return actions;
}

}  // namespace soccer
