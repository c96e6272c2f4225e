#pragma once

#include <iosfwd>
#include <map>

#include "core/perception/BasicPerception.h"

namespace perception {

/**
 * The touch readings of one perception, from (TCH (n NAME) (val V)), by the model's touch id.
 * No robot model of this agent registers touch sensors, so every such list is reported as an
 * unknown name. Built on the thread that parses the message, read by the think thread.
 */
class Touch : public BasicPerception {
public:
    /** Stores V (a decimal integer, read leniently) under the id of NAME. */
    bool update(const sexp_t* first) override;

    std::map<unsigned int, int> mValues;
};

/** "(TCH (name NAME)(val V)...)". */
std::ostream& operator<<(std::ostream& out, const Touch& touch);

}  // namespace perception
