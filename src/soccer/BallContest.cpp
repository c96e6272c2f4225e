#include "soccer/BallContest.h"

#include <cmath>

namespace soccer {

namespace {

using Vector2f = BallContest::Vector2f;

/**
 * The nearest robot of players (skipping skip) to the ball: of the robots down (head below
 * kDownHeight) when down is set, else of those up; distance and place.
 */
void nearest(const BallContest::PlayerMap& players, unsigned skip, bool down, const Vector2f& ball, float& best,
             std::optional<Vector2f>& place) {
    for (const auto& [unum, pos] : players) {
        if (unum == skip || (pos.z() < BallContest::kDownHeight) != down)
            continue;
        const Vector2f p(pos.x(), pos.y());
        if (!math::isFinite(p))
            continue;
        const float d = (p - ball).length();
        if (d < best) {
            best = d;
            place = p;
        }
    }
}

/**
 * The point distance from the robot at other, along away, or along fallback when away has no
 * length, or toward our goal line when neither has.
 */
Vector2f clearOf(const Vector2f& other, float distance, Vector2f away, const Vector2f& fallback) {
    if (!(away.length() > 1e-3f))
        away = fallback;
    if (!(away.length() > 1e-3f))
        away = Vector2f(-1, 0);
    return other + away * (distance / away.length());
}

}  // namespace

std::optional<Vector2f> BallContest::robotAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                      const PlayerMap& opponents, const PlayerMap& teammates,
                                                      unsigned myUnum) {
    if (!math::isFinite(me) || !math::isFinite(ball))
        return std::nullopt;
    float best = kAtBall;
    std::optional<Vector2f> place;
    // Opponents have no entry for the player itself: uniform number 0 is never given.
    nearest(opponents, 0, false, ball, best, place);
    nearest(teammates, myUnum, false, ball, best, place);
    if (place && best < (me - ball).length())
        return place;
    return std::nullopt;
}

std::optional<Vector2f> BallContest::robotDownNearBall(const Vector2f& ball, const PlayerMap& opponents,
                                                       const PlayerMap& teammates, unsigned myUnum) {
    if (!math::isFinite(ball))
        return std::nullopt;
    float best = kDownNearBall;
    std::optional<Vector2f> place;
    nearest(opponents, 0, true, ball, best, place);
    nearest(teammates, myUnum, true, ball, best, place);
    return place;
}

Vector2f BallContest::clearOfDown(const Vector2f& me, const Vector2f& ball, const Vector2f& down) {
    // On my side of it; on the ball's far side when I stand on its head.
    return clearOf(down, kDownKeepOff, me - down, down - ball);
}

Vector2f BallContest::clearOfRobotsDown(const Vector2f& target, const Vector2f& me, const PlayerMap& opponents,
                                        const PlayerMap& teammates, unsigned myUnum) {
    if (!math::isFinite(target))
        return target;
    // Moved clear of one robot the goal may come near another lying beside it: a few rounds.
    constexpr int kRounds = 3;
    Vector2f at = target;
    for (int round = 0; round < kRounds; ++round) {
        float best = kDownKeepOff;
        std::optional<Vector2f> down;
        nearest(opponents, 0, true, at, best, down);
        nearest(teammates, myUnum, true, at, best, down);
        if (!down)
            break;
        at = clearOf(*down, kDownKeepOff, at - *down, me - *down);
    }
    return at;
}

std::optional<Vector2f> BallContest::keeperAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                       const PlayerMap& teammates, unsigned keeperUnum,
                                                       unsigned myUnum) {
    if (keeperUnum == 0 || keeperUnum == myUnum || !math::isFinite(me) || !math::isFinite(ball))
        return std::nullopt;
    const auto keeper = teammates.find(keeperUnum);
    if (keeper == teammates.end() || keeper->second.z() < kDownHeight)
        return std::nullopt;
    const Vector2f place(keeper->second.x(), keeper->second.y());
    if (!math::isFinite(place))
        return std::nullopt;
    const float fromBall = (place - ball).length();
    if (fromBall < kKeeperAtBall && fromBall < (me - ball).length())
        return place;
    return std::nullopt;
}

std::optional<Vector2f> BallContest::mateAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                     const PlayerMap& teammates, unsigned myUnum) {
    if (!math::isFinite(me) || !math::isFinite(ball))
        return std::nullopt;
    float best = kKeeperAtBall;
    std::optional<Vector2f> place;
    nearest(teammates, myUnum, false, ball, best, place);
    if (place && best < (me - ball).length())
        return place;
    return std::nullopt;
}

Vector2f BallContest::clearOfKeeper(const Vector2f& me, const Vector2f& ball, const Vector2f& keeper) {
    return clearOf(keeper, kKeeperKeepOff, me - keeper, keeper - ball);
}

Vector2f BallContest::holdPoint(const Vector2f& me, const Vector2f& ball, const Vector2f& other) {
    Vector2f along = ball - other;
    if (!(along.length() > 1e-3f))
        along = ball - me;
    if (!(along.length() > 1e-3f))
        along = Vector2f(1, 0);
    along /= along.length();
    Vector2f aside(-along.y(), along.x());
    // On my side of the other's line, so that the way there does not cross in front of it.
    const Vector2f fromBall = me - ball;
    if (fromBall.x() * aside.x() + fromBall.y() * aside.y() < 0)
        aside = -aside;
    return ball + aside * kHoldAside + along * kHoldAhead;
}

Vector2f BallContest::waitPoint(const Vector2f& me, const Vector2f& ball, const Vector2f& other) {
    Vector2f along = ball - other;
    if (along.length() > 1e-3f) {
        along /= along.length();
        Vector2f aside(-along.y(), along.x());
        const Vector2f rel = me - other;
        const float ahead = rel.dot(along);
        float beside = rel.dot(aside);
        // Out on the side the player stands, where the hold point lies too (the ball is on the line).
        if (beside < 0) {
            aside = -aside;
            beside = -beside;
        }
        if (ahead > 0 && ahead < kWayAhead && beside < kHoldAside)
            return me + aside * (kHoldAside - beside);
    }
    const Vector2f away = me - other;
    const float d = away.length();
    if (d >= kKeepOff || !(d > 1e-3f))
        return holdPoint(me, ball, other);
    return other + away * (kKeepOff / d);
}

bool BallContest::shouldYield(bool contested, float now, const Vector2f& ball, bool down) {
    if (!contested) {
        if (mSince >= 0 && now - mLastSeen > kForget) {
            mSince = -1;
            mRivalDown = false;
        }
        return false;
    }
    mLastSeen = now;
    // A ball seen nowhere counts as lying still: the limit still ends the wait.
    const bool played = mSince >= 0 && math::isFinite(ball) && (ball - mBallAtStart).length() > kBallPlayed;
    const bool wentDown = down && !mRivalDown;
    mRivalDown = down;
    if (mSince < 0 || played || wentDown) {
        mSince = now;
        mBallAtStart = ball;
    }
    return now - mSince < (down ? kDownYieldLimit : kYieldLimit);
}

std::optional<BallContest::Rival> BallContest::recall(const std::optional<Rival>& seen, float now) {
    if (seen) {
        mRival = *seen;
        mRivalSeen = now;
        return seen;
    }
    if (mRivalSeen >= 0 && now - mRivalSeen <= kRecall)
        return mRival;
    return std::nullopt;
}

}  // namespace soccer
