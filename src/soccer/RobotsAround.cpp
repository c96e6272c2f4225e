#include "soccer/RobotsAround.h"

#include <cmath>

namespace soccer {

void RobotsAround::update(const PlayerMap& opponents, const PlayerMap& teammates, float now) {
    // Assignment reuses the maps' nodes: no allocation in a cycle with no more robots than the last.
    mOpponents = opponents;
    mTeammates = teammates;
    mOpponentMemory.complete(mOpponents, now);
    mTeammateMemory.complete(mTeammates, now);
    if (!std::isfinite(now) || now < mGlanceStart)
        mGlanceStart = -1;
}

std::optional<RobotsAround::Vector2f> RobotsAround::nearestLost(const Vector3f& me, float now) const {
    const auto opponent = mOpponentMemory.nearestOutOfSight(me, kGlanceRange, kLostFor, now);
    const auto teammate = mTeammateMemory.nearestOutOfSight(me, kGlanceRange, kLostFor, now);
    auto distance = [&](const Vector3f& p) { return std::hypot(p.x() - me.x(), p.y() - me.y()); };
    const std::optional<std::pair<unsigned, Vector3f>>* nearest = &opponent;
    if (teammate && (!opponent || distance(teammate->second) < distance(opponent->second)))
        nearest = &teammate;
    if (!*nearest)
        return std::nullopt;
    const Vector3f& p = (*nearest)->second;
    return Vector2f(p.x(), p.y());
}

std::optional<RobotsAround::Vector2f> RobotsAround::glanceTarget(const Vector3f& me, float now) {
    if (!math::isFinite(me) || !std::isfinite(now))
        return std::nullopt;
    const bool running = mGlanceStart >= 0 && now - mGlanceStart < kGlanceTime;
    const bool due = mGlanceStart < 0 || now - mGlanceStart >= kGlanceEvery;
    if (!running && !due)
        return std::nullopt;
    const std::optional<Vector2f> lost = nearestLost(me, now);
    if (lost && !running)
        mGlanceStart = now;
    return lost;
}

void RobotsAround::clear() {
    mOpponentMemory.clear();
    mTeammateMemory.clear();
    mOpponents.clear();
    mTeammates.clear();
    mGlanceStart = -1;
}

}  // namespace soccer
