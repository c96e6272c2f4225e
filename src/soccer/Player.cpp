#include "soccer/Player.h"

#include <boost/make_shared.hpp>

#include "core/action/BeamAction.h"
#include "core/action/InitAction.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"

namespace soccer {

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
    // Stand still until the behaviours arrive (a later issue): every joint at speed 0. A new
    // joint command leaves the head out, so the head is stopped explicitly.
    const boost::shared_ptr<action::JointAction> joints = boost::make_shared<action::JointAction>();
    joints->set4Search(0, 0);
    joints->set4Search(1, 0);
    return joints;
}

boost::shared_ptr<action::Action> Player::beamAndInit(const math::TVector<float, 3>& pos) {
    return boost::make_shared<action::BeamAction>(pos);
}

}  // namespace soccer
