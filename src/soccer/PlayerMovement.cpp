// The player's movement and ball skills: walking behind the balance watch, dribbling, clearing
// and the defensive position.
#include <algorithm>
#include <cmath>
#include <optional>

#include <boost/make_shared.hpp>

#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/OnceReporter.h"
#include "soccer/FieldAngles.h"
#include "soccer/Player.h"
#include "task/Walk.h"
#include "task/WalkSlow.h"

namespace soccer {

using angles::dir;
using angles::norm;
using angles::polar;
using angles::unitOr;
using angles::xy;

namespace {

/** How close (x, y in metres, direction in degrees) a skill's walk must come to its target. */
const math::Vector3f kWalkTolerance(0.01f, 0.01f, 3);

/** The opponent goal centre. */
const math::Vector2f kOppGoal(9, 0);

/** Side step of the dribble's approach point off the ball's line, m. */
constexpr float kDribbleSideStep = 0.05f;

/** Whether a walk goal can be planned at all: a position and direction that are numbers. */
bool plannable(const math::Vector2f& target, float direction) {
    if (math::isFinite(target) && std::isfinite(direction))
        return true;
    static OnceReporter reporter(4, "[ERROR] a walk to a position that is not a number is skipped: ",
                                 "[ERROR] further walks to positions that are not numbers go unreported");
    reporter.report(std::isfinite(direction) ? "target" : "direction");
    return false;
}

/**
 * Hands a new walk to the queue: a walk of the same kind at the head takes the new goal; behind a
 * task of another kind (a kick, a fall) one walk waits, the last queued one taking the new goal,
 * so the queue does not grow by a walk every cycle while that task runs.
 */
template <class W>
void queueWalk(task::Task& root, const boost::shared_ptr<W>& walk) {
    const task::Task::TaskPtr first = root.getFirstSubTask();
    if (!first) {
        root.append(walk);
        return;
    }
    if (dynamic_cast<W*>(first.get())) {
        first->revise(walk);
        return;
    }
    const task::Task::TaskPtr& last = root.getSubTasks().back();
    if (last != first && dynamic_cast<W*>(last.get()))
        last->revise(walk);
    else
        root.append(walk);
}

/** Where a walk to target goes: target, moved clear of the robots known to be down around it. */
math::Vector2f clearOfRobotsDown(const math::Vector2f& target, const RobotsAround& robots) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    return BallContest::clearOfRobotsDown(target, xy(wm.mMyPos), robots.opponents(), robots.teammates(),
                                          perception::GameState::getUnum());
}

configuration::Formation::PlayerType myPlayerType() {
    const configuration::Formation::FormationData* mine =
        configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    return mine ? mine->type : configuration::Formation::PT_NULL;
}

}  // namespace

Player::ActionPtr Player::goTo(const Vector2f& wanted, float direction, bool avoidBall, bool stepFlag) {
    if (const ActionPtr reaction = mKeepBalance.perform()) {
        mTask.clear();
        return reaction;
    }
    const Vector2f target = clearOfRobotsDown(wanted, mRobotsAround);
    if (plannable(target, direction)) {
        queueWalk(mTask, boost::make_shared<task::Walk>(target, direction, avoidBall, false, stepFlag, kWalkTolerance,
                                                        0, false, false, nullptr));
    }
    return mTask.perform();
}

Player::ActionPtr Player::goTo(const Vector2f& target, const Vector2f& facePoint, bool avoidBall, bool) {
    return goTo(target, dir(target, facePoint), avoidBall, false);
}

Player::ActionPtr Player::goToSlow(const Vector2f& wanted, float direction, bool avoidBall, bool) {
    if (const ActionPtr reaction = mKeepBalance.perform()) {
        mTask.clear();
        return reaction;
    }
    const Vector2f target = clearOfRobotsDown(wanted, mRobotsAround);
    if (plannable(target, direction))
        queueWalk(mTask, boost::make_shared<task::WalkSlow>(target, direction, avoidBall, nullptr));
    return mTask.perform();
}

Player::ActionPtr Player::goToSlow(const Vector2f& target, const Vector2f& facePoint, bool avoidBall, bool) {
    return goToSlow(target, dir(target, facePoint), avoidBall, false);
}

unsigned Player::isSpaceAhead(const Vector2f& target, float dist) const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    // 30 degrees each side with the ball in the opponent half, up to 60 at the own goal line.
    const float half = std::clamp((18 - 2 * wm.mBallPos.x()) * 30 / 18, 30.0f, 60.0f);
    const Vector2f me = xy(wm.mMyPos);
    const float d = dir(me, target);
    const float lower = norm(d - half), upper = norm(d + half);
    for (const auto& [unum, pos] : wm.mOpponents) {
        const Vector2f opp = xy(pos);
        if (!((opp - me).length() < dist))
            continue;
        const float x = dir(me, opp);
        const bool inside = lower < upper ? (lower < x && x < upper) : (x <= upper || x >= lower);
        if (inside)
            return unum;
    }
    return 0;
}

Player::ActionPtr Player::dribble(const Vector2f& target) {
    if (ActionPtr wait; waitBesideContestedBall(wait))
        return wait;
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    const Vector2f me = xy(wm.mMyPos);
    const float toBall = (ball - me).length();
    // Behind the ball on the target line: away from the target; with the target on the ball,
    // toward the player, or toward the own goal when the player stands on the ball too.
    const Vector2f behind = unitOr(ball - target, unitOr(me - ball, Vector2f(-1, 0)));
    const float awayFromTarget = dir(target, ball);
    // How far off the target line, seen from the ball, the player stands: 0 straight behind.
    const float a = norm(dir(ball, me) - awayFromTarget);
    const float sin2 = math::sinDeg(a) * math::sinDeg(a);
    const bool avoidBall = me.x() > ball.x();

    if (isSpaceAhead(kOppGoal, 1) != 0) {
        // An opponent close ahead: straight in behind the ball, no side step.
        Vector2f aim = ball + behind * (0.2f * sin2);
        float direction = dir(ball, target);
        if (toBall < 0.2f) {
            aim = ball;
            direction = wm.mMyBodyDirection;
        }
        return goTo(aim, direction, avoidBall, false);
    }

    const float behindDist = ball.x() < 9 ? 0.3f * sin2 : (ball.y() < 2.3f ? 0.5f * sin2 : sin2);
    Vector2f aim = ball + behind * behindDist;
    // Step a little to the side the player comes from, and keep that side once close.
    const Vector2f right = polar(awayFromTarget - 90) * kDribbleSideStep;
    const Vector2f left = polar(awayFromTarget + 90) * kDribbleSideStep;
    if (toBall >= 0.5f)
        wm.mDribbleOnRight = norm(awayFromTarget - dir(ball, me)) < 0;
    aim += wm.mDribbleOnRight ? right : left;
    float direction = dir(ball, target);

    // Push through: close, well behind the ball and lined up, walk on through it.
    const float limit = ball.x() > 4.5f ? 10.0f : 60.0f;
    if (toBall < 0.2f && std::fabs(a) < limit && wm.mMyVisionPos.x() < ball.x()) {
        const float k = (2.5f < ball.x() && ball.x() < 5 && std::fabs(ball.y()) > 1.2f) ? 0.04f : 4.0f;
        const Vector2f facing = polar(wm.mMyBodyDirection);
        if (angles::within(dir(me, ball), dir(ball, target), 40))
            aim = ball + unitOr(target - ball, facing) * k;
        else
            aim = ball - unitOr(me - ball, -facing) * 0.4f;
        direction = wm.mMyBodyDirection;
    }
    return goTo(aim, direction, avoidBall, false);
}

Player::ActionPtr Player::dribble() {
    const Vector2f ball = xy(core::WorldModel::GetSingleton().mBallPos);
    if (ball.x() > 7)
        return dribble(kOppGoal);
    float angle = 0;
    Vector2f target = chooseLargestAttackAngle(8, -4.2f, 4.2f, ball, angle);
    if (angle < 1)
        target = Vector2f(ball.x() + 1, ball.y());
    return dribble(target);
}

Player::ActionPtr Player::clearBall() {
    if (ActionPtr wait; waitBesideContestedBall(wait))
        return wait;
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    const Vector2f me = xy(wm.mMyPos);
    const float through = dir(me, ball);
    // The own goal seen from the ball, widened by 30 degrees each side.
    const float lower = dir(ball, Vector2f(-9, 1.05f)) - 30;
    const float upper = dir(ball, Vector2f(-9, -1.05f)) + 30;
    if (!angles::inOpenSector(through, lower, upper)) {
        const Vector2f on = unitOr(ball - me, polar(wm.mMyBodyDirection));
        return goTo(ball + on * 0.168f, wm.mMyBodyDirection, false, false);
    }
    const Vector2f post(-9.6f, 0);
    return goTo(post, dir(me, post), true, false);
}

Player::ActionPtr Player::defense() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto fastest = wm.mOpponents.find(wm.mFastestOppId);
    const Vector2f opp = xy(fastest == wm.mOpponents.end() ? core::WorldModel::mIllegalPos : fastest->second);
    const Vector2f ball = xy(wm.mBallPos);
    const Vector2f me = xy(wm.mMyPos);
    if ((ball - me).length() > (opp - ball).length() && wm.mMyInterceptTime > 2 &&
        wm.howIFasterToBallThanOpps() < -2 && ball.x() <= 1)
        return runDefensePos();
    return clearBall();
}

Player::ActionPtr Player::runDefensePos() {
    float side = 0;
    switch (myPlayerType()) {
    case configuration::Formation::PT_DEFENDER_CENTRAL:
        side = 0.5f;
        break;
    case configuration::Formation::PT_DEFENDER_SWEEPER:
    case configuration::Formation::PT_DEFENDER_WING:
        side = -0.5f;
        break;
    default:
        break;
    }
    const Vector2f anchor(-9, side);
    const Vector2f stop = xy(core::WorldModel::GetSingleton().mBallStopPos);
    const Vector2f v = stop - anchor;
    const float f = v.length();
    const float m = std::min(f, std::max(0.618f * f, 1.5f));
    // A stop point on the anchor has no line: stand in front of the anchor, toward the field.
    const Vector2f target = anchor + unitOr(v, Vector2f(1, 0)) * m;
    return goTo(target, stop, true, false);
}

bool Player::waitBesideContestedBall(ActionPtr& action) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    const Vector2f me = xy(wm.mMyPos);
    const unsigned unum = perception::GameState::getUnum();
    using Rival = BallContest::Rival;
    std::optional<Rival> seen;
    if (const std::optional<Vector2f> down =
            BallContest::robotDownNearBall(ball, mRobotsAround.opponents(), mRobotsAround.teammates(), unum))
        seen = Rival{*down, Rival::Kind::Down};
    else if (const std::optional<Vector2f> keeper =
                 BallContest::keeperAtBallFirst(me, ball, wm.mTeammates, ourGoalKeeperUnum(), unum))
        seen = Rival{*keeper, Rival::Kind::Keeper};
    else if (const std::optional<Vector2f> other =
                 BallContest::robotAtBallFirst(me, ball, wm.mOpponents, wm.mTeammates, unum))
        seen = Rival{*other, Rival::Kind::AtBall};
    const std::optional<Rival> rival = mBallContest.recall(seen, now());
    if (!mBallContest.shouldYield(rival.has_value(), now(), ball, rival && rival->kind == Rival::Kind::Down))
        return false;
    Vector2f hold;
    switch (rival->kind) {
    case Rival::Kind::Down:
        hold = BallContest::clearOfDown(me, ball, rival->place);
        break;
    case Rival::Kind::Keeper:
        hold = BallContest::clearOfKeeper(me, ball, rival->place);
        break;
    case Rival::Kind::AtBall:
        hold = BallContest::waitPoint(me, ball, rival->place);
        break;
    }
    action = goTo(hold, dir(hold, ball), true, false);
    return true;
}

Player::ActionPtr Player::walkToBall() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    return goTo(ball, dir(xy(wm.mMyPos), ball), true, false);
}

}  // namespace soccer
