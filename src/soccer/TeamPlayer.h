#pragma once

#include "lib/Singleton.h"
#include "soccer/Player.h"

namespace soccer {

/**
 * The process's one player agent (Singleton<TeamPlayer>): main creates it after the
 * configuration is set up, calls init, runs the agent's loops and then done. Its init adds to
 * the player's the wait for the uniform number and the beam to the formation's place.
 *
 * The play-mode handlers of the team's roles come with a later issue; until then it plays as
 * the player does (it stands and looks). Built on the main thread; think runs on the think loop.
 */
class TeamPlayer : public Player, public Singleton<TeamPlayer> {
public:
    /** Prints nothing and loads nothing; the keyframe player loads its files when the beam first asks it. */
    TeamPlayer();
    ~TeamPlayer() override;

    /**
     * The player's init, then perceptions into the world model until the server has given the
     * uniform number, then the beam to the before-kick-off place of this player's formation
     * entry, sent at once. False when any step fails: the link ends or a perception is refused
     * before the number comes, or the beam is not sent.
     */
    bool init() override;

    /**
     * Whether the whole team attacks: kept by the play-on and goal handlers of the team's roles
     * (which come with a later issue), false until then.
     */
    bool mAllAttack;
};

}  // namespace soccer
