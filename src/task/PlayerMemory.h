#pragma once

#include <map>
#include <optional>
#include <utility>

#include "lib/math/TVector.h"

namespace task {

/**
 * Where the players of one team were last seen, for the way planner. The world model's player
 * maps hold only the players of the newest sight, so a player the camera turns away from drops
 * out of them at once; a walk passing a player on the ground would then head straight through
 * the place it just went round. The memory keeps every player for kKeepSeconds after it was last
 * seen, at the place it was seen. Owned by a way planner; think thread only.
 */
class PlayerMemory {
public:
    using Vector3f = math::Vector3f;
    /** Players by uniform number, as the world model keeps them. */
    using PlayerMap = std::map<unsigned, Vector3f>;

    /**
     * How long a player out of sight still counts as where it was seen, s. Long enough to walk
     * past a lying robot after losing sight of it (walk-obstacle: the walker loses it about half
     * a metre before and is past its feet about a metre later, at 0.4 m/s).
     */
    static constexpr float kKeepSeconds = 5.0f;

    /**
     * Notes the players of seen as seen at now, then adds to seen every remembered player it
     * lacks that was seen less than kKeepSeconds before now. A time that is not finite, or
     * earlier than a sighting (a new game history), forgets everything before it.
     */
    void complete(PlayerMap& seen, float now);

    /**
     * The place of the player nearest to me (in the plane, within range, m) among those remembered
     * that were last seen at least minAge (s) and less than kKeepSeconds before now, with its
     * uniform number; nothing when there is none. Players seen by the last complete are in sight.
     */
    std::optional<std::pair<unsigned, Vector3f>> nearestOutOfSight(const Vector3f& me, float range,
                                                                   float minAge, float now) const;

    /** Whether player unum was seen at since or later (and is still remembered). */
    bool seenSince(unsigned unum, float since) const;

    /** Forgets player unum (looked for where it was remembered, and not found there). */
    void forget(unsigned unum) { mSightings.erase(unum); }

    /** Forgets every player. */
    void clear() { mSightings.clear(); }

private:
    struct Sighting {
        Vector3f mPos;
        float mTime = 0;
    };

    std::map<unsigned, Sighting> mSightings;
};

}  // namespace task
