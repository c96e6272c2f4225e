#pragma once

#include <iosfwd>
#include <map>

#include "core/perception/BasicPerception.h"
#include "lib/math/TVector.h"

namespace perception {

/**
 * The gyro readings of one perception, from (GYR (n NAME) (rt X Y Z)): angular rates in degrees
 * per second by the model's gyro id (the torso's is 0). Built on the thread that parses the
 * message, read by the think thread after the hand-over.
 */
class GyroRate : public BasicPerception {
public:
    /**
     * Stores the three values under the id of NAME; each must be wholly a finite number. A
     * missing or unknown name or incomplete values are reported and store nothing.
     */
    bool update(const sexp_t* first) override;

    std::map<unsigned int, math::TVector<float, 3>> mRates;
};

/** "(GYR (name NAME)(X Y Z)...)". */
std::ostream& operator<<(std::ostream& out, const GyroRate& gyro);

}  // namespace perception
