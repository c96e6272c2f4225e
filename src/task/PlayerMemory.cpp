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
    for (const auto& [unum, sighting] : mSightings)
        seen.emplace(unum, sighting.mPos);
}

}  // namespace task
