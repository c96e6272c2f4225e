// The goalkeeper's role in PlayOn: the save logic when the ball comes near our goal, the ball
// played out when it is the fastest of the team, the guard position otherwise.

#include <cmath>

#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/BallContest.h"
#include "soccer/GoalGuard.h"
#include "soccer/TeamPlayer.h"
#include "task/KeepBalance.h"

namespace soccer {

namespace {

/** The save logic runs while the keeper stands in its goal area: behind this x ... */
constexpr float kKeeperAreaX = -7.2f;
/** ... and within this of the middle line, m. */
constexpr float kKeeperAreaY = 1.95f;
/** ... and the ball is within this of our goal centre, m. */
constexpr float kDangerRange = 3.5f;
/**
 * A shot: the ball runs toward our goal faster than this (m/s) from within kShotRange of its
 * centre (m). Shots from 5 m arrive within about 1.5 s, too soon for the save logic to wait until
 * the ball is within kDangerRange; and a keeper that walks toward such a ball is caught in a step
 * when it has to dive.
 */
constexpr float kShotSpeed = 2.0f;
constexpr float kShotRange = 6.5f;
/**
 * The keeper plays the ball itself, as the fastest of its team, only this near our goal centre
 * (m). Farther out it would leave the goal empty for a ball the field players reach a little later;
 * alone in a goal it would walk to the centre spot.
 */
constexpr float kKeeperPlayRange = 4.0f;
/** A keeper in front of this x plays the ball out as an attacker; behind, it clears under pressure. */
constexpr float kKeeperPlayLine = -3.6000004f;
/** An opponent closer than this (m) makes the keeper clear rather than attack. */
constexpr float kPressed = 1.0f;

const math::Vector2f kOwnGoal(GoalGuard::kGoalLineX, 0);
const math::Vector2f kOppGoal(9, 0);

}  // namespace

boost::shared_ptr<action::Action> TeamPlayer::goalKeeperBehaviour() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector2f ball(wm.mBallPos.x(), wm.mBallPos.y());
    const float fromGoal = (ball - kOwnGoal).length();
    const bool shotComing = isShotAtOurGoal();
    // The keeper guards its own goal: the save logic wakes when the ball comes near it, or, for a
    // keeper on its feet, runs at it. One that lies after a dive holds the dive only for a ball
    // near the goal: holding it for a ball farther off kept pulling it down again as it got up.
    const bool standing = task::KeepBalance::mCurrentState == task::KeepBalance::PS_BALANCED;
    if (wm.mMyPos.x() < kKeeperAreaX && std::fabs(wm.mMyPos.y()) < kKeeperAreaY &&
        (fromGoal <= kDangerRange || (shotComing && standing))) {
        if (const boost::shared_ptr<action::Action> save = keepGoal())
            return save;
    }
    // A ball another robot has at its feet before the keeper is no ball to go out for: walking
    // into that robot only brings both down in front of the goal. The keeper guards instead, and
    // so it does for a team-mate nearer the ball that is about to play it.
    const math::Vector2f me(wm.mMyPos.x(), wm.mMyPos.y());
    const unsigned unum = perception::GameState::getUnum();
    const bool someoneAtBall =
        BallContest::robotAtBallFirst(me, ball, wm.mOpponents, wm.mTeammates, unum).has_value() ||
        BallContest::mateAtBallFirst(me, ball, wm.mTeammates, unum).has_value();
    if (wm.amIFastestToBallOfOurTeam() && !shotComing && fromGoal <= kKeeperPlayRange && !someoneAtBall) {
        const boost::shared_ptr<action::Action> shot = shoot();
        if (shot && (isSpaceAhead(kOppGoal, 1.5f) == 0 || (ball - kOppGoal).length() < 2.0f))
            return shot;
        if (wm.mMyPos.x() < kKeeperPlayLine && wm.mClosestOppId != 0 && wm.mClosestOppDist < kPressed)
            return defense();
        return attackerCentralBehaviour();
    }
    return goTo(calGoalKeeperDefensePos(), ball, true, false);
}

bool TeamPlayer::isShotAtOurGoal() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const math::Vector2f ball(wm.mBallPos.x(), wm.mBallPos.y());
    const math::Vector2f velocity(wm.mBallVel.x(), wm.mBallVel.y());
    return wm.isBallToOurGoal() && velocity.length() > kShotSpeed && (ball - kOwnGoal).length() < kShotRange;
}

math::Vector2f TeamPlayer::calGoalKeeperDefensePos() const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    return GoalGuard::calGoalKeeperDefensePos(math::Vector2f(wm.mBallPos.x(), wm.mBallPos.y()));
}

}  // namespace soccer
