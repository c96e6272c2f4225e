#pragma once

#include <iosfwd>
#include <string_view>

#include "core/perception/BasicPerception.h"

namespace perception {

/**
 * The simulation time of one server message, from its list (time (now T)). Part of the message's
 * perception: built on the thread that parses the message, read by the think thread after the
 * hand-over, and advanced there by the joint prediction.
 */
class Time : public BasicPerception {
public:
    /**
     * The highest time, in seconds, taken from the wire: a little more than a day of server
     * time. Times are floats, whose steps there are 1/128 s, still fine enough to tell one 20 ms
     * cycle from the next; at 1e6 s the step is 1/16 s and successive cycles would read as one.
     */
    static constexpr double MAX_TIME = 1.0e5;
    /** The simulation cycle, seconds. */
    static constexpr float DEFAULT_STEP = 0.02f;

    Time() = default;

    /**
     * A time read from the element after "time" as update reads it; when that fails both the
     * time and the step are 0.
     */
    explicit Time(const sexp_t* first);

    /**
     * Reads (now T): the value after the first atom becomes mNow (the word itself is not
     * compared). False, with mNow unchanged, when the list has no value atom or the value is not
     * a sensible time (see readTimeValue).
     */
    bool update(const sexp_t* first) override;

    /**
     * Reads a time or game time from the wire, leniently: the leading decimal number, 0 when
     * there is none. Refused (false, out unchanged): a text that names infinity or not-a-number,
     * and a value that is negative, not finite or above MAX_TIME. One such value would
     * otherwise stand as the newest time and make every later message look old.
     */
    static bool readTimeValue(std::string_view text, float& out);

    float mNow = 0;
    float mStep = DEFAULT_STEP;
};

/** Writes "(time (now T))". */
std::ostream& operator<<(std::ostream& out, const Time& time);

}  // namespace perception
