// The player's kicking skills: lining up and kicking, shooting through the widest opening,
// passing to the goalkeeper's zone and finding free points near teammates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <boost/make_shared.hpp>

#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/FieldAngles.h"
#include "soccer/OpenCell.h"
#include "soccer/Player.h"
#include "task/BasicKick.h"
#include "task/Shoot.h"
#include "task/Walk.h"

namespace soccer {

using math::Vector2f;
using angles::dir;
using angles::norm;
using angles::polar;
using angles::unitOr;
using angles::xy;

namespace {

const math::Vector2f kOppGoal(9, 0);

/** Post of the opponent goal, y. */
constexpr float kPostY = 1.05f;

/** A shot aims this far (m) beyond the aim point on the goal line, so that it crosses the line. */
constexpr float kShotBeyondAim = 0.5f;

/** Narrower than this (degrees) an opening is not worth a shot. */
constexpr float kNarrowestShot = 5;

/** How long a heard pass announcement counts, s. */
constexpr float kPassAnnouncementTime = 0.06f;

}  // namespace

float Player::shotReach() {
    // The tables are read by the first shot built; a shot that is never kicked reads them here,
    // once (a missing table stays empty).
    static bool read = false;
    if (!read && task::BasicKick::mAnkleDist.empty())
        task::Shoot(kOppGoal, false, true, nullptr);
    read = true;
    float reach = 0;
    for (const auto& [ankle, travel] : task::BasicKick::mAnkleDist)
        reach = std::max(reach, travel);
    return reach;
}

namespace {

/** Whether the newest perception's play mode differs from the one before it. */
bool playModeChanged() {
    const auto& history = core::WorldModel::GetSingleton().mPerceptions;
    return history.size() >= 2 &&
           history.back()->mGameState.mPlayMode != history[history.size() - 2]->mGameState.mPlayMode;
}

/** The running kick at the head of the queue; null when the head is no kick. */
task::BasicKick* runningKick(task::Task& root) {
    return dynamic_cast<task::BasicKick*>(root.getFirstSubTask().get());
}

/** Where a kick wants the body, and which way facing. */
struct Stance {
    Vector2f place;
    float direction;
};

Stance stanceOf(task::BasicKick& kick) {
    const task::BasicKick::KickParameter p = kick.calKickParameter();
    return Stance{Vector2f(p[task::BasicKick::kKickX], p[task::BasicKick::kKickY]),
                  p[task::BasicKick::kKickDirection]};
}

}  // namespace

Player::ActionPtr Player::kickTo(const Vector2f& target, bool fullPower, bool slow) {
    // A kick that runs goes on, unless the game has just changed its mode under it.
    if (runningKick(mTask) && !playModeChanged()) {
        if (const ActionPtr action = mTask.perform())
            return action;
    }
    if (ActionPtr wait; waitBesideContestedBall(wait))
        return wait;
    const boost::shared_ptr<task::BasicKick> kick = chooseKickType(target, fullPower);
    Stance stance = stanceOf(*kick);
    if (kick->getKickStyle() == 1)
        stance.place -= polar(stance.direction) * 0.03f;
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f me = xy(wm.mMyPos);
    if ((me - stance.place).length() >= kStanceNear)
        mNearStanceSince = -1;
    else if (mNearStanceSince < 0)
        mNearStanceSince = now();
    if (!isInKickStance(me, wm.mMyBodyDirection, stance.place, stance.direction)) {
        const bool settle = mNearStanceSince >= 0 && now() - mNearStanceSince > kStanceSettleTime;
        // The walk stepping on the spot would go on for good: it ends at its next chance, and the
        // slow walk takes over.
        if (settle && dynamic_cast<const task::Walk*>(mTask.getFirstSubTask().get()))
            mTask.stop();
        const ActionPtr approach = slow || settle ? goToSlow(stance.place, stance.direction, true, false)
                                                 : goTo(stance.place, stance.direction, true, false);
        if (approach)
            return approach;
    } else if (const ActionPtr reaction = mKeepBalance.perform()) {
        // Close enough to kick, but the balance watch acts first, as it does before every walk.
        mTask.clear();
        return reaction;
    }
    // In place: the kick takes over from whatever may be ended.
    if (mTask.stop())
        mTask.append(kick);
    ActionPtr action = mTask.perform();
    if (!action) {
        mTask.append(kick);
        action = mTask.perform();
    }
    return action;
}

bool Player::isInKickStance(const Vector2f& me, float bodyDirection, const Vector2f& place, float direction) {
    return (me - place).length() < kKickStanceReach && angles::within(bodyDirection, direction, kKickStanceTurn);
}

boost::shared_ptr<task::BasicKick> Player::chooseKickType(const Vector2f& target, bool fullPower) {
    const bool left = mKickFootHold.choose(kickLineSide(target), now());
    return boost::make_shared<task::Shoot>(target, left, fullPower, nullptr);
}

Player::ActionPtr Player::kickToTT(const Vector2f& target, bool fullPower, bool slow) {
    (void)slow;
    if (runningKick(mTask)) {
        if (const ActionPtr action = mTask.perform())
            return action;
    }
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const boost::shared_ptr<task::BasicKick> kick = chooseKickType(target, fullPower);
    const Stance stance = stanceOf(*kick);
    const Vector2f me = xy(wm.mMyPos);
    const bool facingGoal = angles::inOpenSector(wm.mMyBodyDirection, dir(me, Vector2f(9, -kPostY)),
                                                 dir(me, Vector2f(9, kPostY)));
    if (facingGoal && (me - stance.place).length() < 0.015f) {
        mTask.clear();
        mTask.append(kick);
        return mTask.perform();
    }
    return goTo(stance.place, stance.direction, !(wm.mMyPos.x() < wm.mBallPos.x()), true);
}

bool Player::chooseKickFoot(const Vector2f& target) const {
    return kickLineSide(target) > 0;
}

float Player::kickLineSide(const Vector2f& target) const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    return norm(dir(xy(wm.mMyPos), ball) - dir(ball, target));
}

Player::Vector2f Player::chooseLargestAttackAngle(float X, float y1, float y2, const Vector2f& from,
                                                  float& angle) const {
    const float dLow = dir(from, Vector2f(X, y1));
    const float dHigh = dir(from, Vector2f(X, y2));
    const float low = angles::map(dLow), high = angles::map(dHigh);
    std::set<float> ys{y1, y2};
    for (const auto& [unum, pos] : core::WorldModel::GetSingleton().mOpponents) {
        if (pos.x() > X || pos.x() < from.x())
            continue;
        const float d = dir(from, xy(pos));
        const float m = angles::map(d);
        const bool between = high > low ? (low < m && m < high) : (m <= high || m >= low);
        if (!between)
            continue;
        const float y = from.y() + std::tan(static_cast<float>(d * math::kPi / 180)) * (X - from.x());
        if (std::isfinite(y))
            ys.insert(y);
    }
    angle = 0;
    float aimY = y1 + y2;
    float previous = 0;
    bool first = true;
    for (const float y : ys) {
        const float d = dir(from, Vector2f(X, y));
        if (!first) {
            const float gap = norm(d - previous);
            if (gap > angle) {
                const float mean = (d + previous) / 2;
                const float aim = from.y() + (X - from.x()) * std::tan(static_cast<float>(mean * math::kPi / 180));
                if (std::isfinite(aim)) {
                    angle = gap;
                    aimY = aim;
                }
            }
        }
        previous = d;
        first = false;
    }
    return Vector2f(X, aimY);
}

Player::ActionPtr Player::shoot() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    if ((kOppGoal - ball).length() > 5)
        return dribble();
    float angle = 0;
    const Vector2f found = chooseLargestAttackAngle(9, -kPostY, kPostY, ball, angle);
    // The aim is kept a little while so that it does not jitter between openings of about the
    // same width, but only a wider one replaces it early, and none outlives kShotAimLifetime.
    const float t = now();
    const float age = t - mShotAimTime;
    if (mShotAimTime < 0 || age > kShotAimLifetime || (age > kShotAimWidenAfter && angle > mShotAimAngle)) {
        mShotAimPoint = found;
        mShotAimAngle = angle;
        mShotAimTime = t;
    }
    const Vector2f aim = mShotAimPoint;
    if (mShotAimAngle < kNarrowestShot)
        return dribble();
    const float distance = (aim - ball).length();
    if (distance > 5)
        return dribble();
    if (distance < 1) {
        const float upper = dir(ball, Vector2f(9, kPostY));
        const float lower = dir(ball, Vector2f(9, -kPostY));
        if (angles::inOpenSector(wm.mMyBodyDirection, lower, upper))
            return dribble(ball + polar(wm.mMyBodyDirection));
        // Not facing the mouth: walk round behind the ball and push it in through the opening.
        // (Toward the point (1.55, 0), as this once did, carried a ball lying on the goal line
        // back to the middle of the field.)
        return dribble(aim);
    }
    // The shot goes for a point kShotBeyondAim past the aim. One that cannot carry the ball that
    // far only hands it to the keeper, and every kick costs the walk to its stance: the ball is
    // dribbled on toward the aim instead.
    const Vector2f target = aim + polar(dir(ball, aim)) * kShotBeyondAim;
    const float reach = shotReach();
    if (reach > 0 && (target - ball).length() > reach)
        return dribble(aim);
    return kickTo(target, true, false);
}

Player::ActionPtr Player::pass(bool slow) {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float t = now();
    const int mode = wm.newest().mGameState.mPlayMode;
    // One target per dead ball: worked out on the first call of a run of calls in one play mode,
    // from the zone the goalkeeper has chosen by then.
    if (mPassTargetTime < 0 || t - mPassTargetTime > kPassTargetGap || mode != mPassTargetMode)
        mPassTarget = Vector2f(2.0f * wm.mPassZoneI - 8, 2.0f * wm.mPassZoneJ - 5);
    mPassTargetTime = t;
    mPassTargetMode = mode;
    return kickTo(mPassTarget, false, slow);
}

Player::Vector2f Player::calPassPoint(unsigned int teammate) const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const auto found = wm.mTeammates.find(teammate);
    const Vector2f mate = xy(found == wm.mTeammates.end() ? core::WorldModel::mIllegalPos : found->second);
    const Vector2f ball = xy(wm.mBallPos);
    const float xMin = std::max(std::max(ball.x() - 5, -9.0f), mate.x() - 1);
    const float xMax = std::min(ball.x() + 5, 9.0f);
    const float yMin = std::max(ball.y() - 5, -6.0f);
    const float yMax = std::min(ball.y() + 5, 6.0f);
    const Vector2f point = mate + unitOr(kOppGoal - mate, Vector2f(1, 0)) * 0.5f;
    OpenCell cell(point, xMin, xMax, yMin, yMax);
    if (!cell.holdsPoint())
        return point;
    cell.cutBy(wm.mTeammates, teammate);
    cell.cutBy(wm.mOpponents, 0);
    return cell.centre();
}

Player::ActionPtr Player::kickBetween(const Vector2f& p1, const Vector2f& p2) {
    const Vector2f ball = xy(core::WorldModel::GetSingleton().mBallPos);
    const float d1 = dir(ball, p1), d2 = dir(ball, p2);
    const float mean = norm((d1 + d2) / 2 + (d1 < d2 ? 180 : 0));
    return kickTo(ball + polar(mean) * 10, true, false);
}

bool Player::chooseKickFoot2(const Vector2f&) const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f ball = xy(wm.mBallPos);
    const Vector2f left = xy(wm.getLeftFootTrans().pos());
    const Vector2f right = xy(wm.getRightFootTrans().pos());
    return (ball - left).length() < (ball - right).length();
}

float Player::calKickHeight(const Vector2f& from, const Vector2f& to, int mode) const {
    const float d = (from - to).length();
    if (mode == 1)
        return -0.005299f * d * d + 0.349f * d + 0.01035f;
    if (mode == 5)
        return -0.06596f * d * d + 1.493f * d + 0.8518f;
    return 0;
}

bool Player::amIFreeToShoot(int) const {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const Vector2f me = xy(wm.mMyVisionPos);
    for (const auto& [unum, pos] : wm.mOpponents) {
        if (unum != 0 && (xy(pos) - me).length() < 2)
            return false;
    }
    return true;
}

bool Player::isPassingToMe() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float t = now();
    const unsigned me = perception::GameState::getUnum();
    for (const boost::shared_ptr<perception::Hear>& heard : wm.newest().mHears) {
        if (!heard || heard->mIsSelf)
            continue;
        const std::string& text = heard->mMessage;
        const std::size_t arrow = text.find("->");
        if (arrow == std::string::npos)
            continue;
        const char* start = text.c_str() + arrow + 2;
        char* end = nullptr;
        const unsigned long number = std::strtoul(start, &end, 10);
        if (end != start && number == me) {
            mPassToMeTime = t;
            return true;
        }
    }
    return mPassToMeTime >= 0 && t - mPassToMeTime < kPassAnnouncementTime;
}

}  // namespace soccer
