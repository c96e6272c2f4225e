#pragma once

#include <optional>

namespace soccer {

/**
 * Tells when the player should stand still because the referee holds it in the air or has just
 * put it down. The referee lifts a robot it moves (after a foul, or one that lay too long) about
 * a metre, holds it there half a second and puts it down on its feet, in games half a metre
 * outside the side line. A walk that runs on in the air lands in mid stride: in games such robots
 * toppled within 2 s, outward as often as not, beyond the field's border.
 *
 * Fed once a cycle with whether a foot touches anything (a force reading of either foot). After
 * kLiftedCycles cycles in a row without one, in each of which the robot read upright (mayBegin),
 * the robot counts as lifted and the hold begins; it lasts until kSettleTime after a foot touches
 * again. The walk leaves both feet off the ground
 * for at most 5 cycles in a row (game logs), the referee's hold about 30.
 *
 * A robot put where it hovers (bodies at rest sleep, and only a joint's motion wakes them) may
 * never touch: without a touch the hold ends after kMaxAirTime, and no new one begins before a
 * foot has touched again.
 *
 * Plain state; the think thread only.
 */
class SetDownHold {
public:
    /** Cycles in a row without a foot's touch after which the robot counts as lifted. */
    static constexpr int kLiftedCycles = 8;
    /** The hold lasts this long (s) after the first touch that follows the lift. */
    static constexpr float kSettleTime = 0.6f;
    /** A hold without any touch ends after this long (s). */
    static constexpr float kMaxAirTime = 3.0f;
    /**
     * The referee holds a robot still (its gyro reads 0); a robot off the ground turning faster
     * than this (degrees per second) is falling or diving, and the player reads it upright only
     * while it is. The trainer's lift of the set-down trial leaves it turning at about 10.
     */
    static constexpr float kHeldTurnRate = 20.0f;

    /**
     * One cycle: whether a foot touches, and the time (s, the server's clock). True while the
     * player should hold still. mayBegin false (the robot lies or falls, a get-up or a dive runs)
     * starts the count of cycles in the air anew; a hold that runs goes on.
     */
    bool update(bool touching, float now, bool mayBegin);

    bool holding() const { return mLiftedAt.has_value(); }

private:
    int mAirCycles = 0;
    /** False after a hold ended without a touch, until a foot touches. */
    bool mArmed = true;
    /** When the present hold began; none while not holding. */
    std::optional<float> mLiftedAt;
    /** The first touch after the lift. */
    std::optional<float> mTouchedAt;
};

}  // namespace soccer
