// The play-mode handlers of the team player. For now PlayOn runs the default behaviour and every
// other mode holds the standing pose; the handlers of every mode and role replace this file.
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/TeamPlayer.h"

namespace soccer {

TeamPlayer::ActionPtr TeamPlayer::interimPlayOn() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto& history = wm.mPerceptions;
    if (history.size() >= 2 && history.back()->mGameState.mPlayMode != history[history.size() - 2]->mGameState.mPlayMode)
        mTask.clear();
    if (wm.mDesignatedUnum == static_cast<int>(perception::GameState::getUnum()))
        return shoot();
    return interimStand();
}

TeamPlayer::ActionPtr TeamPlayer::interimStand() {
    return holdSquat();
}

TeamPlayer::ActionPtr TeamPlayer::playPlayOn() { return interimPlayOn(); }
TeamPlayer::ActionPtr TeamPlayer::playBeforeKickOff() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurKickOff() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppKickOff() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurKickIn() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppKickIn() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurCornerKick() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppCornerKick() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurGoalKick() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppGoalKick() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurOffSide() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppOffSide() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playGameOver() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurGoal() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppGoal() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOurFreeKick() { return interimStand(); }
TeamPlayer::ActionPtr TeamPlayer::playOppFreeKick() { return interimStand(); }

}  // namespace soccer
