#pragma once

#include <iosfwd>
#include <map>

#include "core/perception/BasicPerception.h"
#include "lib/math/TVector.h"

namespace perception {

/**
 * The accelerometer readings of one perception, from (ACC (n NAME) (a X Y Z)): accelerations in
 * metres per second squared by the model's accelerometer id (the torso's is 0). Built on the thread that
 * parses the message, read by the think thread after the hand-over.
 */
class Accelerometer : public BasicPerception {
public:
    /**
     * Stores the three values under the id of NAME; each must be wholly a finite number. A
     * missing or unknown name or incomplete values are reported and store nothing.
     */
    bool update(const sexp_t* first) override;

    std::map<unsigned int, math::TVector<float, 3>> mAccs;
};

/** "(ACC (name NAME)(X Y Z)...)". */
std::ostream& operator<<(std::ostream& out, const Accelerometer& accelerometer);

}  // namespace perception
