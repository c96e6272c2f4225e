#pragma once

#include <map>

#include "lib/math/TVector.h"

namespace core {

/**
 * The world model's picture of the other players from the newest vision, as
 * PlayerTracker::updatePlayers keeps it. Owned by the world model, think thread only. Positions
 * in metres, own-side field frame, by uniform number.
 */
struct PlayersState {
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /** Teammates seen, this player included (at its camera position). */
    PlayerMap mTeammates;
    PlayerMap mOpponents;
    /** The opponent nearest to this player and its distance; 0 and 0 until one is seen. */
    unsigned mClosestOppId = 0;
    float mClosestOppDist = 0;
    /** The teammate and the opponent who reach the ball first. */
    unsigned mFastestTeammateId = 0;
    unsigned mFastestOppId = 0;
    /** The fastest opponent's time to the ball, s. */
    float mOppMinTime = 0;
};

}  // namespace core
