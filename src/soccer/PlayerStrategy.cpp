#include "core/worldmodel/WorldModel.h"
#include "soccer/Player.h"

namespace soccer {

configuration::Formation::FormationType Player::chooseFormation() const {
    int ahead = 0, deepBehind = 0, atTheirGoal = 0;
    for (const auto& [unum, pos] : core::WorldModel::GetSingleton().mOpponents) {
        ahead += pos.x() > 0;
        deepBehind += pos.x() < -2;
        atTheirGoal += pos.x() > 6.5f;
    }
    // Most opponents in their own half and few deep in ours: they hold back, and we play from
    // home positions, or defend positions once more than four crowd their goal.
    if (ahead > 3 && deepBehind <= 2)
        return atTheirGoal > 4 ? configuration::Formation::FT_DEFEND : configuration::Formation::FT_HOME;
    return configuration::Formation::FT_ATTACK;
}

}  // namespace soccer
