#include "soccer/SetDownHold.h"

namespace soccer {

bool SetDownHold::update(bool touching, float now, bool mayBegin) {
    if (touching) {
        mAirCycles = 0;
        mArmed = true;
    } else {
        // Only cycles in which the robot reads upright count: a dive or a fall leaves the ground
        // too, and its posture may read balanced for a cycle on the way down.
        mAirCycles = mayBegin ? mAirCycles + 1 : 0;
    }
    if (!mLiftedAt) {
        if (mArmed && mayBegin && mAirCycles >= kLiftedCycles)
            mLiftedAt = now;
        return holding();
    }
    if (touching && !mTouchedAt)
        mTouchedAt = now;
    // Off the ground again for as long as a lift: it was lifted anew, and settles from the next touch.
    if (mTouchedAt && mAirCycles >= kLiftedCycles) {
        mTouchedAt.reset();
        mLiftedAt = now;
    }
    const bool settled = mTouchedAt && now - *mTouchedAt >= kSettleTime;
    const bool hovering = !mTouchedAt && now - *mLiftedAt >= kMaxAirTime;
    if (settled || hovering) {
        mArmed = !hovering;
        mLiftedAt.reset();
        mTouchedAt.reset();
    }
    return holding();
}

}  // namespace soccer
