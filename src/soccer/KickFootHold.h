#pragma once

namespace soccer {

/**
 * Which foot kicks, kept while the player lines up. The foot follows the side of the kick line the
 * player stands on (seen from behind the ball, along the line): the left foot from its right. The
 * two stances lie either side of that line, so a player that comes up along the line itself, as
 * it does behind a ball by the goal line beside a post, sees its side flip with every few
 * centimetres of its position estimate and walks back and forth between the stances without
 * ever kicking. So a choice once made is kept while the player stands within kHoldAngle of the
 * line, and only a clear change of side, or a pause in kicking longer than kForget, chooses
 * again.
 *
 * Owned by the player; think thread only.
 */
class KickFootHold {
public:
    /** Within this angle (deg) of the kick line the foot chosen before is kept. */
    static constexpr float kHoldAngle = 15.0f;
    /** A choice not asked for this long (s) is forgotten: the next kick chooses afresh. */
    static constexpr float kForget = 1.0f;

    /**
     * One choice at game time now. side is the angle (deg, normalised) from the kick's direction
     * (ball to target) to the player's way to the ball (player to ball): positive when the player
     * stands right of the kick line. True for the left foot. A side that is no number keeps the
     * choice before, or gives the right foot when there is none.
     */
    bool choose(float side, float now);

private:
    /** The foot chosen last and when; mTime < 0: none. */
    bool mLeft = false;
    float mTime = -1;
};

}  // namespace soccer
