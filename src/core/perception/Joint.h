#pragma once

#include <iosfwd>

#include "core/perception/BasicPerception.h"

namespace perception {

/**
 * One joint reading: angle in degrees and rate in degrees per second. Read from the value
 * lists of an "HJ" or "UJ" list, (ax ANGLE) and (rt RATE); only the position of a value counts,
 * the word before it is not compared. Values are read leniently (a text that is no number reads
 * as 0), but a value that is not finite is refused. Part of a joint perception; used on the
 * thread that owns it.
 */
class Joint : public BasicPerception {
public:
    Joint() = default;
    /** Angle from list e (0 when e has no value, or a refused one); rate 0. */
    explicit Joint(const sexp_t* e);
    /** Angle from e1 and rate from e2 when e2 has a value, else 0; both 0 when e1 has no value. */
    Joint(const sexp_t* e1, const sexp_t* e2);

    /** Reads the angle from list e; the rate is kept. False, nothing changed, when e has no value. */
    bool update(const sexp_t* e) override;
    /**
     * Reads the angle from e1 and, when e2 has a value, the rate from e2 (else the rate is kept).
     * False, nothing changed, when e1 has no value or a value of either is not finite.
     */
    bool update(const sexp_t* e1, const sexp_t* e2);

    /** Adds deg to the angle and wraps it into [-180, 180]. */
    Joint& operator+=(float deg);

    /**
     * The value after the first element of list e. Absent (false): e is no list, has no second
     * element or it is a list. Otherwise true, with finite telling whether it read as a finite
     * number (value keeps its old contents when not).
     */
    static bool readValue(const sexp_t* e, float& value, bool& finite);

    float mAngle = 0;
    float mRate = 0;
};

/** "[ax ANGLE]". */
std::ostream& operator<<(std::ostream& out, const Joint& joint);

}  // namespace perception
