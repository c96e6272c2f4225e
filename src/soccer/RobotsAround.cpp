/*
 * Merges each new sight into the per-team memories and picks one lost robot at a time to look at.
 * The update step must run first, since the glance logic reads only what those memories hold. A
 * running glance lives in mGlance, while mGlanceStart outlasts it to space out the next.
 */
#include "soccer/RobotsAround.h"

#include <cmath>

namespace soccer {

void RobotsAround::update(const PlayerMap& opponents, const PlayerMap& teammates, float now) {
    // Assignment reuses the maps' nodes: no allocation in a cycle with no more robots than the last.
    mOpponents = opponents;
    mTeammates = teammates;
    mOpponentMemory.complete(mOpponents, now);
    mTeammateMemory.complete(mTeammates, now);
    // After a clock that jumped back, the elapsed time would be negative and hold off new glances
    // until the old start was passed again.
    if (!std::isfinite(now) || now < mGlanceStart) {
        mGlanceStart = -1;
        mGlance.reset();
    }
}

std::optional<RobotsAround::Glance> RobotsAround::nearestLost(const Vector3f& me, float now) const {
    const auto opponent = mOpponentMemory.nearestOutOfSight(me, kGlanceRange, kLostFor, now);
    const auto teammate = mTeammateMemory.nearestOutOfSight(me, kGlanceRange, kLostFor, now);
    auto distance = [&](const Vector3f& p) { return std::hypot(p.x() - me.x(), p.y() - me.y()); };
    // At equal distances the opponent wins.
    if (teammate && (!opponent || distance(teammate->second) < distance(opponent->second)))
        return Glance{false, teammate->first, Vector2f(teammate->second.x(), teammate->second.y())};
    if (opponent)
        return Glance{true, opponent->first, Vector2f(opponent->second.x(), opponent->second.y())};
    return std::nullopt;
}

std::optional<RobotsAround::Vector2f> RobotsAround::glanceTarget(const Vector3f& me, float now) {
    if (!math::isFinite(me) || !std::isfinite(now))
        return std::nullopt;
    if (mGlance) {
        if (memoryOf(*mGlance).seenSince(mGlance->unum, mGlanceStart)) {
            mGlance.reset();
        } else if (now - mGlanceStart < kGlanceTime) {
            return mGlance->place;
        } else {
            // Without forgetting it, the next search could pick the same absent robot again.
            memoryOf(*mGlance).forget(mGlance->unum);
            mGlance.reset();
        }
    }
    // Counted from the start: a glance begun at 10.0 s that times out at 10.6 lets the next begin
    // at 11.5.
    if (mGlanceStart >= 0 && now - mGlanceStart < kGlanceEvery)
        return std::nullopt;
    mGlance = nearestLost(me, now);
    if (!mGlance)
        return std::nullopt;
    mGlanceStart = now;
    return mGlance->place;
}

}  // namespace soccer
