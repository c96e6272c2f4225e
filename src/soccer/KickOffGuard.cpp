/*
 * Keeps the kick-off taker off the ball through a latch that takeKickOff sets and update clears.
 */
#include "soccer/KickOffGuard.h"

#include "core/serversetting/TPlayMode.h"

namespace soccer {

namespace {

bool anyNear(const KickOffGuard::PlayerMap& players, unsigned skip, const math::Vector2f& ball) {
    for (const auto& [unum, pos] : players) {
        if (unum == skip)
            continue;
        if ((math::Vector2f(pos.x(), pos.y()) - ball).length() < KickOffGuard::kOtherTouch)
            return true;
    }
    return false;
}

}  // namespace

void KickOffGuard::takeKickOff() {
    mHeld = true;
    mHeldCycles = 0;
}

bool KickOffGuard::update(int mode, int previousMode, int ourKickOff, const math::Vector2f& ball,
                          unsigned myUnum, const PlayerMap& teammates, const PlayerMap& opponents) {
    // While the kick-off mode lasts nothing is checked or counted, so players near the ball cannot
    // end the hold yet.
    if (!mHeld || mode == ourKickOff)
        return mHeld;
    const bool played = previousMode == serversetting::PlayOn || previousMode == ourKickOff;
    // The increment stands last, so it runs only when nothing else ended the hold; the 751st
    // counted update releases it.
    if (mode != serversetting::PlayOn || !played || anyNear(teammates, myUnum, ball) || anyNear(opponents, 0, ball) || ++mHeldCycles > kMaxHoldCycles)
        mHeld = false;
    return mHeld;
}

}  // namespace soccer
