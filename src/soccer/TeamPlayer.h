#pragma once

#include "lib/Singleton.h"
#include "soccer/KickOffGuard.h"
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
    /**
     * At the opponents' dead ball the player of ours nearest the ball stands this far from it (m)
     * on the line to our goal. The referee moves a robot of the other side away when its body (a
     * circle of 0.4 m) comes within 2 m of the ball, that is from 2.4 m on: standing at 1.8 m the
     * player was moved, walked back and was moved again (33 such moves at dead balls in eight game
     * runs), and at 2.4 m it was still moved once its estimate put it a few centimetres short. This
     * keeps a margin for self-localisation and for where the walk stops.
     */
    static constexpr float kDeadBallGuard = 2.8f;

    /**
     * Where that player stands for a ball at ball (field frame): kDeadBallGuard from it on the line
     * to our goal, moved out to BallContest::kKeeperKeepOff in front of our goalkeeper's guard
     * place where that keeps it kDeadBallGuard from the ball (a ball by the corner flag: the line
     * to the goal ran along the goal line, and the guard and the keeper stood by the near post
     * and fell together).
     */
    static math::Vector2f deadBallGuard(const math::Vector2f& ball);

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
    /** Keeps the kick-off taker off the ball it has just played until the referee lets it touch it again. */
    KickOffGuard mKickOffGuard;

    // ---- the roles (TeamPlayerRoles.cpp, TeamPlayerGoalKeeping.cpp) and dead balls (TeamPlayerPlayModes.cpp) ----

    /**
     * The goalkeeper in PlayOn: the save logic while the ball is near our goal or a shot runs at
     * it; the ball played out when it is the fastest of the team to a ball near our goal, no
     * shot runs and no other robot has the ball at its feet first; else the guard place.
     */
    ActionPtr goalKeeperBehaviour();
    /** Whether the ball runs toward our goal mouth at the pace of a shot, from within shooting range. */
    static bool isShotAtOurGoal();
    /** The guard place for the ball where the world model has it (GoalGuard). */
    Vector2f calGoalKeeperDefensePos() const;
    /** The central defender and the sweeper: as the wing defender, but plays the ball only when designated. */
    ActionPtr defenderSweeperBehaviour();
    /** The fastest of the team plays the ball toward the goal; else it defends a ball near our goal or takes its place. */
    ActionPtr defenderWingBehaviour();
    ActionPtr middleFielderBehaviour();
    /** Plays the ball at the goal when fastest or attacking; else takes its strategic place. */
    ActionPtr attackerWingBehaviour();
    /**
     * When fastest or attacking: dribbles toward the widest gap ahead from afar, shoots within 4 m
     * of the goal; else takes its strategic place.
     */
    ActionPtr attackerCentralBehaviour();
    /** The designated player shoots; every other one takes its strategic place. */
    ActionPtr defaultBehaviour();
    /** Our free kick, kick-in or corner: the central attacker passes, the others play their roles. */
    ActionPtr playOurDeadBall();
    /** The opponents' dead ball: the keeper guards, the fastest blocks the way to our goal, the others defend. */
    ActionPtr playOppDeadBall();
    /** Walks to the open point of the player's Voronoi cell around the ball, or its strategic place. */
    ActionPtr runOpenPos();
    /** Walks to the formation's strategic place for the ball, facing the ball. */
    ActionPtr runStrategicPos();
    /** AllAttackRule on the newest game time, the score and the ball's running mean. */
    bool shouldAllAttack() const;
    /** At least two teammates stand between our goal line and the ball, within the ball's width. */
    bool isDefenseStable() const;

protected:
    /**
     * Perceptions into the world model until the server has given the uniform number (it names
     * it some messages after the init command, and refuses a beam before it). False when the
     * link ends or a perception is refused first.
     */
    bool waitForUniformNumber();

private:
    /** The player type of the own formation entry; PT_NULL without one. */
    configuration::Formation::PlayerType myType() const;
    /** A beam place of the own formation entry; the origin without one. */
    Vector3f myBeam(Vector3f configuration::Formation::FormationData::*place) const;
    /**
     * beamAndInit to place, unless the player already stands there as a beam leaves it (within
     * the server's beam noise and the localisation's error): then it holds its stance.
     */
    ActionPtr beamUnlessSettled(const Vector3f& place);
    /** The newest perception's play mode differs from the one before it. */
    static bool isPlayModeChanged();
    /**
     * The kick-off taker while mKickOffGuard holds it: lets its kick run out, then waits
     * kKeepOff behind the ball on the side of our goal, facing it.
     */
    ActionPtr keepOffTheBall();
    /** The fastest of the team plays the ball at the goal (when it may); else defends or takes its place. */
    ActionPtr fieldPlayerBehaviour(bool mayPlayTheBall);
};

}  // namespace soccer
