// When a field player stops walking: after seconds without a vision that localises, until one does.

#include <gtest/gtest.h>

#include "soccer/BlindWalkPause.h"

namespace {

using soccer::BlindWalkPause;

// Steps one BlindWalkPause through rising times and checks whether the player should stand still.
// A pause begins once the last fix is kBlindTime old and the caller allows it. It ends with a
// newer fix or after kMaxPause, and then kWalkBetween must pass before the next, even if the
// player is still blind.
TEST(BlindWalkPauseTest, PausesAfterSecondsWithoutAFixUntilOneOrTheLimit) {
    constexpr float kStart = 100.0f;  // the last fix
    const float blind = kStart + BlindWalkPause::kBlindTime;
    const struct {
        const char* what;
        float now;
        float lastLocalised;
        bool mayBegin;
        bool pausing;
    } steps[] = {
        {"localised lately", kStart + 1.0f, kStart, true, false},
        {"blind, but lying: no pause", blind + 0.1f, kStart, false, false},
        {"blind and on its feet", blind + 0.2f, kStart, true, true},
        {"still nothing", blind + 1.0f, kStart, true, true},
        {"a fix ends it", blind + 1.5f, blind + 1.5f, true, false},
        {"blind again", blind + 1.5f + BlindWalkPause::kBlindTime, blind + 1.5f, true, true},
        {"the limit ends it", blind + 1.5f + BlindWalkPause::kBlindTime + BlindWalkPause::kMaxPause,
         blind + 1.5f, true, false},
        {"then it walks a while", blind + 2.5f + BlindWalkPause::kBlindTime + BlindWalkPause::kMaxPause,
         blind + 1.5f, true, false},
        {"and pauses again",
         blind + 1.5f + BlindWalkPause::kBlindTime + BlindWalkPause::kMaxPause + BlindWalkPause::kWalkBetween,
         blind + 1.5f, true, true},
    };
    // The pause remembers when it began and ended, so the rows must run in order on this one
    // object.
    BlindWalkPause pause;
    for (const auto& s : steps)
        EXPECT_EQ(pause.update(s.now, s.lastLocalised, s.mayBegin), s.pausing) << s.what;
}

}  // namespace
