// When the player holds still: lifted by the referee, and until it has settled after the set-down.

#include <string>

#include <gtest/gtest.h>

#include "soccer/SetDownHold.h"

namespace {

using soccer::SetDownHold;

// Seconds added to the clock per pattern character; the two times below are turned into cycle
// counts with it.
constexpr float kCycle = 0.02f;
constexpr int kLifted = SetDownHold::kLiftedCycles;
// Adding 0.5 before the truncating cast rounds to the nearest cycle, so a quotient that lands just
// under a whole number in float does not lose one.
const int kSettle = static_cast<int>(SetDownHold::kSettleTime / kCycle + 0.5f);
const int kAir = static_cast<int>(SetDownHold::kMaxAirTime / kCycle + 0.5f);

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

/**
 * Feeds a pattern of cycles, '.' a foot touching, 'o' none, '-' none while no hold may begin, and
 * returns one character a cycle: 'H' holding, '_' not.
 */
std::string run(SetDownHold& hold, const std::string& pattern, float& now) {
    // The clock comes in by reference and keeps its value, so successive calls on one hold
    // continue a single timeline.
    std::string out;
    for (const char c : pattern) {
        now += kCycle;
        out += hold.update(c == '.', now, c != '-') ? 'H' : '_';
    }
    return out;
}

/** Whether the hold spans from..to (cycle indices; to excluded) within a cycle at each end. */
void expectHold(const std::string& out, int from, int to, const char* what) {
    const std::size_t first = out.find('H');
    // A fatal assertion in a helper leaves the helper alone; here it keeps npos out of the index
    // arithmetic below.
    ASSERT_NE(first, std::string::npos) << what << ": no hold";
    const std::size_t end = out.find('_', first);
    const int last = end == std::string::npos ? static_cast<int>(out.size()) : static_cast<int>(end);
    EXPECT_NEAR(static_cast<int>(first), from, 1) << what << ": " << out;
    EXPECT_NEAR(last, to, 1) << what << ": " << out;
    // A second 'H' after the first hold has ended fails too, so one unbroken hold is required.
    EXPECT_EQ(out.find('H', end == std::string::npos ? out.size() : end), std::string::npos)
        << what << ": " << out;
}

// In "lifted, held 0.6 s", two touches precede 30 airborne cycles, so the hold starts on the
// kLifted-th of these, index 2 + kLifted - 1, and runs kSettle cycles from the touch at index 32.
// In the dive case the single '-' must restart the airborne count, since the cycles on both sides
// of it would otherwise add up to a lift.
TEST(SetDownHoldTest, HoldsFromTheLiftUntilSettledAfterTheTouch) {
    const struct {
        const char* what;
        std::string pattern;
        int from, to;  // the hold expected, cycle indices; from < 0: none
    } cases[] = {
        {"walking: both feet off for a few cycles", "..ooooo..ooooo.." + repeat('.', 40), -1, 0},
        {"lying or getting up: no hold begins", repeat('-', 40) + repeat('.', 40), -1, 0},
        {"a dive: off the ground, reading upright for a few cycles on the way down",
         repeat('o', kLifted - 3) + "-" + repeat('o', kLifted - 1) + repeat('-', 20) + repeat('.', 20), -1,
         0},
        {"lifted, held 0.6 s, set down", ".." + repeat('o', 30) + repeat('.', kSettle + 10), 2 + kLifted - 1,
         32 + kSettle},
        {"a bounce after the set-down does not restart the settling",
         repeat('o', kLifted) + "..oo" + repeat('.', kSettle + 10), kLifted - 1, kLifted + kSettle},
        {"lifted again after a touch: settles from the next touch",
         repeat('o', 20) + "..." + repeat('o', kLifted + 2) + repeat('.', kSettle + 10), kLifted - 1,
         23 + kLifted + 2 + kSettle},
        {"hovering: the hold ends in the air, and none begins again before a touch", repeat('o', kAir + 60),
         kLifted - 1, kLifted - 1 + kAir},
    };
    for (const auto& c : cases) {
        SetDownHold hold;
        float now = 100.0f;
        const std::string out = run(hold, c.pattern, now);
        if (c.from < 0)
            EXPECT_EQ(out.find('H'), std::string::npos) << c.what << ": " << out;
        else
            expectHold(out, c.from, c.to, c.what);
    }
}

TEST(SetDownHoldTest, AHoldGoesOnWhileNoNewOneMayBeginAndATouchArmsItAfterAHover) {
    SetDownHold hold;
    float now = 0;
    run(hold, repeat('o', kLifted), now);
    ASSERT_TRUE(hold.holding());
    EXPECT_EQ(run(hold, "---", now), "HHH") << "a fall's reading does not end a hold";
    // The hold began on the last cycle of the first run, so kAir further cycles after the three
    // '-' carry it past its longest time in the air.
    run(hold, repeat('o', kAir), now);
    ASSERT_FALSE(hold.holding()) << "hovered";
    // The last of the kLifted airborne cycles is the one on which the new hold must begin, so
    // checking the final character is enough.
    EXPECT_EQ(run(hold, "." + repeat('o', kLifted), now).back(), 'H') << "touched, then lifted again";
}

}  // namespace
