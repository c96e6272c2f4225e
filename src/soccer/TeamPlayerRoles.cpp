// The team player in PlayOn: the behaviour of each role, and the positioning of players off the
// ball (strategic places from the formation, open places in a Voronoi cell).

#include <iostream>

#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "soccer/OpenPosition.h"
#include "soccer/FieldAngles.h"
#include "soccer/TeamPlayer.h"
#include "task/BasicKick.h"

namespace soccer {

namespace {

using configuration::Formation;

/** The opponents' goal centre. */
const math::Vector2f kOppGoal(9, 0);

/** An opponent this close (m) toward the goal makes a player kick rather than dribble. */
constexpr float kPressure = 3.0f;

/** Closer than this to the opponents' goal (m) the central attacker shoots at it. */
constexpr float kShootRange = 4.0f;

/** Behind this x the ball is near enough to our goal for the field players to defend. */
constexpr float kDefendLine = -4.5f;

/** Where the wing attacker dribbles a ball it wins in our half: out to its wing, ahead. */
const math::Vector2f kWingTarget(3, 3);

/** How far behind the ball (m) a kick-off taker waits while it may not touch it: clear of a stride. */
constexpr float kKeepOff = 0.6f;

/** Our kick-off mode on our side; -1 (no mode) while the side is unknown. */
int ourKickOffMode() {
    switch (perception::GameState::getTeamIndex()) {
    case serversetting::TI_LEFT:
        return serversetting::KickOff_Left;
    case serversetting::TI_RIGHT:
        return serversetting::KickOff_Right;
    default:
        return -1;
    }
}

}  // namespace

boost::shared_ptr<action::Action> TeamPlayer::playPlayOn() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto& history = wm.mPerceptions;
    const int previousMode =
        history.size() >= 2 ? static_cast<int>(history[history.size() - 2]->mGameState.mPlayMode) : -1;
    if (mKickOffGuard.update(wm.newest().mGameState.mPlayMode, previousMode, ourKickOffMode(),
                             angles::xy(wm.mBallPos), perception::GameState::getUnum(), wm.mTeammates,
                             wm.mOpponents))
        return keepOffTheBall();
    if (isPlayModeChanged())
        mTask.clear();
    if (!mAllAttack)
        mAllAttack = shouldAllAttack();
    switch (myType()) {
    case Formation::PT_GOALKEEPER:
        return goalKeeperBehaviour();
    case Formation::PT_DEFENDER_CENTRAL:
    case Formation::PT_DEFENDER_SWEEPER:
        return defenderSweeperBehaviour();
    case Formation::PT_DEFENDER_WING:
        return defenderWingBehaviour();
    case Formation::PT_MIDFIELDER_CENTER:
        return middleFielderBehaviour();
    case Formation::PT_ATTACKER_WING:
        return attackerWingBehaviour();
    case Formation::PT_ATTACKER_CENTRAL:
        return attackerCentralBehaviour();
    default:
        return defaultBehaviour();
    }
}

boost::shared_ptr<action::Action> TeamPlayer::keepOffTheBall() {
    // The kick that played the ball ends the kick-off mode when it touches the ball; it runs out
    // (the mode change must not cut it mid-swing), and touches the ball no more.
    if (dynamic_cast<task::BasicKick*>(mTask.getFirstSubTask().get())) {
        if (const ActionPtr action = mTask.perform())
            return action;
    }
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector2f ball = angles::xy(wm.mBallPos);
    math::Vector2f back = math::Vector2f(-9, 0) - ball;
    const float length = back.length();
    if (length > 1e-4f)
        back *= kKeepOff / length;
    return goTo(ball + back, ball, true, false);
}

boost::shared_ptr<action::Action> TeamPlayer::fieldPlayerBehaviour(bool mayPlayTheBall) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (mayPlayTheBall && wm.amIFastestToBallOfOurTeam()) {
        if (isSpaceAhead(kOppGoal, kPressure) != 0)
            return kickTo(kOppGoal, true, false);
        return dribble(kOppGoal);
    }
    if (wm.mBallPos.x() < kDefendLine)
        return defense();
    return runStrategicPos();
}

boost::shared_ptr<action::Action> TeamPlayer::defenderSweeperBehaviour() {
    const int me = static_cast<int>(perception::GameState::getUnum());
    return fieldPlayerBehaviour(core::WorldModel::GetSingleton().mDesignatedUnum == me);
}

boost::shared_ptr<action::Action> TeamPlayer::defenderWingBehaviour() {
    return fieldPlayerBehaviour(true);
}

boost::shared_ptr<action::Action> TeamPlayer::middleFielderBehaviour() {
    return fieldPlayerBehaviour(true);
}

boost::shared_ptr<action::Action> TeamPlayer::attackerCentralBehaviour() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (wm.mFormationType == Formation::FT_DEFEND)
        wm.mAttacking = false;
    if (!wm.amIFastestToBallOfOurTeam() && !wm.mAttacking)
        return runStrategicPos();
    if (wm.mFormationType == Formation::FT_ATTACK || wm.mAttacking)
        wm.mAttacking = true;
    // Toward the widest gap between the opponents ahead, and near the goal through the widest
    // opening of its mouth: straight at the goal centre it ran the ball, and itself, into whoever
    // stood there (the keeper always does), which the referee punishes as charging.
    if ((kOppGoal - angles::xy(wm.mBallPos)).length() > kShootRange)
        return dribble();
    return shoot();
}

boost::shared_ptr<action::Action> TeamPlayer::attackerWingBehaviour() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (wm.mFormationType == Formation::FT_DEFEND)
        wm.mAttacking = false;
    if (!wm.amIFastestToBallOfOurTeam())
        return runStrategicPos();
    if (wm.mFormationType == Formation::FT_ATTACK || wm.mAttacking) {
        wm.mAttacking = true;
        if (isSpaceAhead(kOppGoal, kPressure) != 0)
            return kickTo(kOppGoal, true, false);
        return dribble(kOppGoal);
    }
    if (wm.mBallPos.x() < 0)
        return dribble(kWingTarget);
    return dribble(kOppGoal);
}

boost::shared_ptr<action::Action> TeamPlayer::defaultBehaviour() {
    const int me = static_cast<int>(perception::GameState::getUnum());
    if (core::WorldModel::GetSingleton().mDesignatedUnum == me)
        return shoot();
    std::cout << "runStrategicPos" << std::endl;
    return runStrategicPos();
}

boost::shared_ptr<action::Action> TeamPlayer::runStrategicPos() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector3f place = configuration::Configuration::GetSingleton().getFormation().calMyStrategicPos(wm.mBallPos);
    // Face the ball from the place, so that the player sees the play it waits for.
    return goTo(angles::xy(place), angles::xy(wm.mBallPos), true, false);
}

boost::shared_ptr<action::Action> TeamPlayer::runOpenPos() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector2f me = angles::xy(wm.mMyPos);
    const math::Vector2f ball = angles::xy(wm.mBallPos);
    math::Vector2f open;
    if (!OpenPosition::calOpenPos(me, perception::GameState::getUnum(), ball, wm.mTeammates, wm.mOpponents, open))
        return runStrategicPos();
    // Halfway between looking at the ball and looking at the opponents' goal, on the shorter arc.
    const float facing = OpenPosition::circularMean(angles::dir(me, ball), angles::dir(me, kOppGoal));
    return goTo(open, facing, true, false);
}

bool TeamPlayer::isDefenseStable() const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector3f& ball = wm.mBallPos;
    const float width = std::fabs(ball.y());
    int between = 0;
    for (const auto& [unum, pos] : wm.mTeammates) {
        if (pos.x() > -9.0f && pos.x() < ball.x() && pos.y() > -width && pos.y() < width)
            ++between;
    }
    return between >= 2;
}

}  // namespace soccer
