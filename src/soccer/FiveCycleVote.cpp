/*
 * Counts true verdicts wherever they stand; they need not be consecutive.
 */
#include "soccer/FiveCycleVote.h"

#include <algorithm>

namespace soccer {

bool FiveCycleVote::holds() const {
    return std::count(mVerdicts.begin(), mVerdicts.end(), true) >= kNeeded;
}

}  // namespace soccer
