#pragma once

namespace perception {

/** A point of a team message, metres; only x and y are coded. */
struct mVector3f {
    float x = 0;
    float y = 0;
    float z = 0;
};

}  // namespace perception
