/*
 * Steps between walking and pausing, with two optional times as its only state.
 */
#include "soccer/BlindWalkPause.h"

namespace soccer {

bool BlindWalkPause::update(float now, float lastLocalised, bool mayBegin) {
    if (mSince) {
        if (lastLocalised >= *mSince) {
            mSince.reset();
            // Clearing this lets the next pause begin without first waiting out kWalkBetween.
            mEndedBlind.reset();
        } else if (now - *mSince >= kMaxPause) {
            mSince.reset();
            mEndedBlind = now;
        }
        return pausing();
    }
    const bool walkedBetween = !mEndedBlind || now - *mEndedBlind >= kWalkBetween;
    if (mayBegin && walkedBetween && now - lastLocalised >= kBlindTime)
        mSince = now;
    return pausing();
}

}  // namespace soccer
