#pragma once

#include "lib/Singleton.h"
#include "soccer/Player.h"

namespace soccer {

/**
 * The process's one player agent (Singleton<TeamPlayer>): main creates it after the
 * configuration is set up, calls init, runs the agent's loops and then done. Its init adds to
 * the player's the wait for the uniform number and the beam to the formation's place. It
 * supplies the handlers of the play modes, which choose a behaviour by the mode and the role of
 * the player's formation entry.
 *
 * Built on the main thread; think and the handlers run on the think loop.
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

    ActionPtr playPlayOn() override;
    ActionPtr playBeforeKickOff() override;
    ActionPtr playOurKickOff() override;
    ActionPtr playOppKickOff() override;
    ActionPtr playOurKickIn() override;
    ActionPtr playOppKickIn() override;
    ActionPtr playOurCornerKick() override;
    ActionPtr playOppCornerKick() override;
    ActionPtr playOurGoalKick() override;
    ActionPtr playOppGoalKick() override;
    ActionPtr playOurOffSide() override;
    ActionPtr playOppOffSide() override;
    ActionPtr playGameOver() override;
    ActionPtr playOurGoal() override;
    ActionPtr playOppGoal() override;
    ActionPtr playOurFreeKick() override;
    ActionPtr playOppFreeKick() override;

    /** Set once the central attacker has started its dead-ball pass. */
    bool mPassStarted;
    /** Whether the whole team attacks, late in a game it does not lead. */
    bool mAllAttack;

private:
    /**
     * Interim behaviour until the handlers of the roles are in: PlayOn empties the motion queue on
     * a mode change and runs the default behaviour (the designated player shoots, the others
     * stand); every other mode holds the standing pose.
     */
    ActionPtr interimPlayOn();
    ActionPtr interimStand();
};

}  // namespace soccer
