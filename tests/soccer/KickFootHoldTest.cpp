// The kicking foot kept while the player lines up near the kick line.

#include <cmath>

#include <gtest/gtest.h>

#include "soccer/KickFootHold.h"

namespace {

using soccer::KickFootHold;

TEST(KickFootHoldTest, KeepsTheFootNearTheLineAndChoosesAgainOnAClearSideOrAfterAPause) {
    const float nan = std::nanf("");
    // One hold, asked step by step: side (deg), game time (s), the foot expected (true: left).
    const struct {
        const char* what;
        float side;
        float now;
        bool left;
    } steps[] = {
        {"first choice: right of the line kicks left", 3, 10.00f, true},
        {"across the line, within the hold: kept", -4, 10.02f, true},
        {"further across, still within the hold: kept", -14.9f, 10.04f, true},
        {"clearly on the other side: chooses again", -15, 10.06f, false},
        {"back near the line: kept", 2, 10.08f, false},
        {"no number: kept", nan, 10.10f, false},
        {"after a pause longer than the memory: chooses afresh", 1, 11.20f, true},
        {"time that went back (a new half): chooses afresh", -1, 5.00f, false},
    };
    KickFootHold hold;
    for (const auto& s : steps)
        EXPECT_EQ(hold.choose(s.side, s.now), s.left) << s.what;
}

TEST(KickFootHoldTest, ASideThatIsNoNumberWithoutAChoiceGivesTheRightFoot) {
    KickFootHold hold;
    EXPECT_FALSE(hold.choose(std::nanf(""), 1));
    EXPECT_TRUE(hold.choose(20, 1.02f));
}

}  // namespace
