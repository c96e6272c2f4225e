/*
 * Keeps a timed last position per uniform number and uses it to fill gaps in a fresh sight. The
 * queries read the same map but drop nothing from it, so stale entries stay until the next
 * complete.
 */
#include "task/PlayerMemory.h"

#include <cmath>

namespace task {

void PlayerMemory::complete(PlayerMap& seen, float now) {
    if (!std::isfinite(now)) {
        mSightings.clear();
        return;
    }
    for (auto it = mSightings.begin(); it != mSightings.end();) {
        const float age = now - it->second.mTime;
        // An entry exactly kKeepSeconds old goes too: seen at 10.0, it is dropped at 15.0.
        if (age < 0 || !(age < kKeepSeconds))
            it = mSightings.erase(it);
        else
            ++it;
    }
    for (const auto& [unum, pos] : seen) {
        if (!math::isFinite(pos))
            continue;
        Sighting& s = mSightings[unum];
        s.mPos = pos;
        s.mTime = now;
    }
    // emplace leaves numbers already in seen untouched, so a remembered place never overwrites a
    // current one.
    for (const auto& [unum, sighting] : mSightings)
        seen.emplace(unum, sighting.mPos);
}

bool PlayerMemory::seenSince(unsigned unum, float since) const {
    const auto it = mSightings.find(unum);
    return it != mSightings.end() && it->second.mTime >= since;
}

std::optional<std::pair<unsigned, PlayerMemory::Vector3f>> PlayerMemory::nearestOutOfSight(const Vector3f& me,
                                                                                           float range,
                                                                                           float minAge,
                                                                                           float now) const {
    std::optional<std::pair<unsigned, Vector3f>> found;
    if (!math::isFinite(me) || !std::isfinite(now))
        return found;
    float best = range;
    for (const auto& [unum, sighting] : mSightings) {
        const float age = now - sighting.mTime;
        // Age is checked again here because now may be later than the last complete.
        if (!(age >= minAge) || !(age < kKeepSeconds))
            continue;
        const float d = std::hypot(sighting.mPos.x() - me.x(), sighting.mPos.y() - me.y());
        // Strict, so a player exactly at range is not found, and of two equally near the lower
        // number wins.
        if (d < best) {
            best = d;
            found.emplace(unum, sighting.mPos);
        }
    }
    return found;
}

}  // namespace task
