#pragma once

#include <optional>

namespace soccer {

/**
 * Tells when a field player should stop walking because it has not localised for a while. Without
 * a vision that localises the player's place and heading stand where the last one left them, and
 * a walk toward a place it never believes it reaches goes on: in games players walked on behind a
 * goal line, seeing one flag at a time, with the heading they believed 50 to 90 degrees off. A
 * robot standing still lets the head's search for landmarks find two.
 *
 * Fed once a cycle with the time (s, the server's clock) and the time of the last vision that
 * localised. A pause begins once that is kBlindTime old and lasts until a vision localises, or at
 * most kMaxPause; after a pause that found nothing the player walks kWalkBetween before the next.
 *
 * Plain state; the think thread only.
 */
class BlindWalkPause {
public:
    /** Without a vision that localises for this long (s) the player pauses. */
    static constexpr float kBlindTime = 4.0f;
    /** A pause lasts at most this long (s). */
    static constexpr float kMaxPause = 3.0f;
    /** After a pause without a fix, the walk goes on this long (s) before the next. */
    static constexpr float kWalkBetween = 2.0f;

    /**
     * One cycle: the time, the time of the last vision that localised, and whether a pause may
     * begin (the robot on its feet, nothing else holding it). True while the player should stand.
     */
    bool update(float now, float lastLocalised, bool mayBegin);

    bool pausing() const { return mSince.has_value(); }

private:
    /** When the present pause began; none while walking. */
    std::optional<float> mSince;
    /** When the last pause without a fix ended. */
    std::optional<float> mEndedBlind;
};

}  // namespace soccer
