/*
 * Starts the agent in a fixed order, base init, uniform number, formation entry, beam, where the
 * first step to fail ends the start with false.
 */
#include "soccer/TeamPlayer.h"

#include <iostream>

#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"

namespace soccer {

TeamPlayer::TeamPlayer() : mPassStarted(false), mAllAttack(false) {}

TeamPlayer::~TeamPlayer() = default;

bool TeamPlayer::init() {
    if (!Player::init())
        return false;
    if (!waitForUniformNumber())
        return false;
    const configuration::Formation::FormationData* mine =
        configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    // Checked before the beam place is read through the pointer; without an entry nothing is sent.
    if (!mine) {
        std::cerr << "[ERROR] no formation entry to beam to" << std::endl;
        return false;
    }
    return perform(beamAndInit(mine->beforeKickOffBeam));
}

bool TeamPlayer::waitForUniformNumber() {
    // Zero stands for no number yet: a number already known skips sensing altogether, and no cycle
    // limit ends the wait.
    while (perception::GameState::getUnum() == 0) {
        const boost::shared_ptr<perception::Perception> perception = sense();
        if (!perception)
            return false;
        if (!core::WorldModel::GetSingleton().update(perception))
            return false;
    }
    return true;
}

}  // namespace soccer
