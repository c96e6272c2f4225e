/*
 * Picks the kicking foot with hysteresis around the kick line.
 */
#include "soccer/KickFootHold.h"

#include <cmath>

namespace soccer {

bool KickFootHold::choose(float side, float now) {
    // The negated comparison makes a NaN time count as fresh.
    const bool fresh = mTime < 0 || !(now - mTime <= kForget) || now < mTime;
    if (std::isfinite(side)) {
        if (fresh || std::fabs(side) >= kHoldAngle)
            mLeft = side > 0;
    } else if (fresh) {
        mLeft = false;
    }
    mTime = now;
    return mLeft;
}

}  // namespace soccer
