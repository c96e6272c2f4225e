#pragma once

#include <map>

#include "lib/math/TVector.h"

namespace soccer {

/**
 * The kick-off taker's hold on itself: the referee gives the opponents a free kick when the
 * player who took a kick-off touches the ball again before another player has touched it, however
 * far the ball has gone meanwhile (a game-vs-still half: a free kick against us for the taker's
 * touch 3.6 m from the centre spot, 32 s after the kick-off). The taker marks its kick-off every
 * cycle it takes it; from then on, in PlayOn, update says whether it must still keep off the ball.
 * The hold ends for good when another player comes within touching reach of the ball, or the game
 * stops (any mode but PlayOn), or after kMaxHoldCycles of play: when nobody else comes to the
 * ball (the opponents stand, or our team-mates keep their places), a hold without end would keep
 * the team off the ball for the rest of the half, and a free kick is the smaller loss.
 *
 * Owned by the team player; think thread only.
 */
class KickOffGuard {
public:
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /**
     * Another player whose body stands this close (m) to the ball may have touched it. Closer
     * than a stride: a player only passing by must not free the taker.
     */
    static constexpr float kOtherTouch = 0.25f;

    /**
     * Cycles of play (updates after the kick-off) after which the hold ends anyway: 15 s. A
     * game-vs-still half stood at 0:0 after a kick-off that went 1.2 m, the taker holding off the
     * ball for the 290 s left, the still opponents and its own goalkeeper never coming to it.
     */
    static constexpr int kMaxHoldCycles = 750;
    /** This player takes our kick-off now. */
    void takeKickOff();

    /**
     * One cycle of play in mode, the cycle before in previousMode: ends the hold when a player
     * other than myUnum of either side is within kOtherTouch of the ball (where the world model
     * has it), or the game has been in a mode other than PlayOn and ourKickOff (a goal, a dead
     * ball: the referee forgets the kick-off then), or after kMaxHoldCycles such updates. True
     * while the taker must still keep off the ball.
     */
    bool update(int mode, int previousMode, int ourKickOff, const math::Vector2f& ball, unsigned myUnum,
                const PlayerMap& teammates, const PlayerMap& opponents);

    /** Whether the hold is on (as of the last update). */
    bool isHeld() const { return mHeld; }

private:
    bool mHeld = false;
    /** Updates in play since the kick-off was taken. */
    int mHeldCycles = 0;
};

}  // namespace soccer
