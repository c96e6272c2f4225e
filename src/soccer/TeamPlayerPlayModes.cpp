// The team player's play-mode handlers: what each player does at kick-offs, dead balls, goals and
// the end of the game. PlayOn hands over to the role behaviours (TeamPlayerRoles.cpp).

#include <algorithm>
#include <cmath>
#include <iostream>

#include "controller/FixedAngleTrace.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/AllAttackRule.h"
#include "soccer/DeadBallPass.h"
#include "soccer/GoalGuard.h"
#include "soccer/FieldAngles.h"
#include "soccer/TeamPlayer.h"

namespace soccer {

namespace {

using configuration::Formation;

/** Before kick-off a player beams this far from its formation place (x back, y aside), m. */
const math::Vector3f kBeforeKickOffShift(-0.2f, 0.3f, 0);

/**
 * Where the kick-off taker kicks the ball: at the opponents' goal. The kick carries it past the
 * distance after which the taker may touch it again, so the taker can follow it up; a dribble
 * touched it again within a step, which the referee punishes with a free kick.
 */
const math::Vector2f kKickOffTarget(9, 0);

/**
 * A player that stands within this of its beam place (m, by its own vision) has been beamed there:
 * the server puts a beamed robot up to 0.05 m off in x and in y, and self-localisation adds a few
 * centimetres more. Beaming it again every cycle for that would restart its stance each time.
 */
constexpr float kBeamSettled = 0.25f;
/** The camera stands at least this high (m) on a robot on its feet. */
constexpr float kStandingCamera = 0.35f;

}  // namespace

Formation::PlayerType TeamPlayer::myType() const {
    const Formation::FormationData* mine =
        configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    return mine ? mine->type : Formation::PT_NULL;
}

math::Vector3f TeamPlayer::myBeam(math::Vector3f Formation::FormationData::*place) const {
    const Formation::FormationData* mine =
        configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    return mine ? mine->*place : math::Vector3f();
}

bool TeamPlayer::isPlayModeChanged() {
    const auto& history = core::WorldModel::GetSingleton().mPerceptions;
    return history.size() >= 2 &&
           history.back()->mGameState.mPlayMode != history[history.size() - 2]->mGameState.mPlayMode;
}

boost::shared_ptr<action::Action> TeamPlayer::beamUnlessSettled(const math::Vector3f& place) {
    const math::Vector3f& seen = core::WorldModel::GetSingleton().mMyVisionPos;
    const float dx = seen.x() - place.x();
    const float dy = seen.y() - place.y();
    if (std::sqrt(dx * dx + dy * dy) < kBeamSettled && seen.z() > kStandingCamera)
        return holdSquat();
    return beamAndInit(place);
}

boost::shared_ptr<action::Action> TeamPlayer::playBeforeKickOff() {
    return beamUnlessSettled(myBeam(&Formation::FormationData::beforeKickOffBeam) + kBeforeKickOffShift);
}

boost::shared_ptr<action::Action> TeamPlayer::playOurKickOff() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (wm.amIFastestToBallOfOurTeam()) {
        mKickOffGuard.takeKickOff();
        return kickTo(kKickOffTarget, true, false);
    }
    return playOppKickOff();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppKickOff() {
    mTask.clear();
    // A robot that lies, or is getting up, goes on with that: the kick-off may last a while, and
    // whoever still lies when the ball is played has lost seconds it needs.
    if (const boost::shared_ptr<action::Action> reaction = mKeepBalance.perform())
        return reaction;
    return controller::FixedAngleTrace::GetSingleton().controlPreferThan("squat", "*");
}

boost::shared_ptr<action::Action> TeamPlayer::playOurKickIn() {
    return playOurDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppKickIn() {
    return playOppDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOurCornerKick() {
    return playOurDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppCornerKick() {
    return playOppDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOurGoalKick() {
    if (myType() == Formation::PT_GOALKEEPER) {
        // A kick to the goalkeeper's pass zone, as its pass would go, but never into the zones
        // in front of our own goal.
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        return kickTo(DeadBallPass::goalKickTarget(wm.mPassZoneI, wm.mPassZoneJ), false, false);
    }
    return runOpenPos();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppGoalKick() {
    return playOppDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOurOffSide() {
    return playPlayOn();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppOffSide() {
    return playPlayOn();
}

boost::shared_ptr<action::Action> TeamPlayer::playGameOver() {
    std::cerr << "[ERROR] Player can not hanle playGameOver\n";
    return boost::shared_ptr<action::Action>();
}

boost::shared_ptr<action::Action> TeamPlayer::playOurGoal() {
    mAllAttack = shouldAllAttack();
    return beamUnlessSettled(myBeam(&Formation::FormationData::ourGoalBeam));
}

boost::shared_ptr<action::Action> TeamPlayer::playOppGoal() {
    mAllAttack = shouldAllAttack();
    return beamUnlessSettled(myBeam(&Formation::FormationData::oppGoalBeam));
}

boost::shared_ptr<action::Action> TeamPlayer::playOurFreeKick() {
    return playOurDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOppFreeKick() {
    return playOppDeadBall();
}

boost::shared_ptr<action::Action> TeamPlayer::playOurDeadBall() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto& history = wm.mPerceptions;
    if (history.size() >= 2 && history[history.size() - 2]->mGameState.mPlayMode == serversetting::PlayOn)
        mPassStarted = false;
    const math::Vector2f ball = angles::xy(wm.mBallPos);
    switch (myType()) {
    case Formation::PT_GOALKEEPER:
        return goTo(calGoalKeeperDefensePos(), ball, true, false);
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
        break;
    default:
        return playPlayOn();
    }

    // The central attacker takes the dead ball: it passes to the teammate farthest up the field.
    if (!wm.amIFastestToBallOfOurTeam())
        return runOpenPos();
    const unsigned me = perception::GameState::getUnum();
    const unsigned receiver = DeadBallPass::chooseReceiver(me, wm.mMyPos.x(), wm.mTeammates);
    const math::Vector2f approach = DeadBallPass::approachPoint(ball, calPassPoint(receiver));
    const boost::shared_ptr<action::Action> walk = goTo(approach, ball, true, false);
    const bool inPlace = DeadBallPass::isInPlace(ball, angles::xy(wm.mMyPos), wm.mMyBodyDirection);
    if (!inPlace && !mPassStarted && walk)
        return walk;
    mPassStarted = true;
    return pass(true);
}

boost::shared_ptr<action::Action> TeamPlayer::playOppDeadBall() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector2f ball = angles::xy(wm.mBallPos);
    if (myType() == Formation::PT_GOALKEEPER)
        return goTo(GoalGuard::calGoalKeeperDefensePos(ball), ball, true, false);
    if (wm.amIFastestToBallOfOurTeam())
        return goTo(deadBallGuard(ball), ball, true, false);
    return runDefensePos();
}

math::Vector2f TeamPlayer::deadBallGuard(const math::Vector2f& ball) {
    // A ball on our goal's centre has no line to it: the guard stands on the ball.
    const math::Vector2f toGoal =
        angles::unitOr(math::Vector2f(GoalGuard::kGoalLineX, 0) - ball, math::Vector2f(0, 0));
    const math::Vector2f guard = ball + toGoal * kDeadBallGuard;
    math::Vector2f ahead = guard;
    ahead.x() =
        std::max(guard.x(), GoalGuard::calGoalKeeperDefensePos(ball).x() + BallContest::kKeeperKeepOff);
    return (ahead - ball).length() >= kDeadBallGuard ? ahead : guard;
}

bool TeamPlayer::shouldAllAttack() const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    return AllAttackRule::shouldAllAttack(wm.newest().mGameState.mGameTime, wm.mOurGoals, wm.mOppGoals,
                                          wm.mBallAvgPos.x());
}

}  // namespace soccer
