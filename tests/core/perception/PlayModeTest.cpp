/*
 * Checks that play mode numbers and server names convert into each other, and that anything
 * outside the table falls back to PM_UNKNOWN or the text "unknown".
 */
#include <gtest/gtest.h>

#include "core/serversetting/TPlayMode.h"

using namespace serversetting;

TEST(PlayModeTest, EveryServerNameReadsBackToItsMode) {
    // The index in this array is the numeric value of the mode, so the order must match the enum:
    // names[3], PlayOn, has to be the mode with the value 3.
    const char* const names[] = {"BeforeKickOff",  "KickOff_Left",    "KickOff_Right",    "PlayOn",
                                 "KickIn_Left",    "KickIn_Right",    "corner_kick_left", "corner_kick_right",
                                 "goal_kick_left", "goal_kick_right", "offside_left",     "offside_right",
                                 "GameOver",       "Goal_Left",       "Goal_Right",       "free_kick_left",
                                 "free_kick_right"};
    for (int value = 0; value < 17; ++value) {
        const TPlayMode mode = static_cast<TPlayMode>(value);
        EXPECT_EQ(getPlayModeName(mode), names[value]);
        EXPECT_EQ(getPlayModeByName(names[value]), mode) << names[value];
    }
}

TEST(PlayModeTest, UnknownModesAndNames) {
    EXPECT_EQ(getPlayModeName(PM_UNKNOWN), "unknown");
    EXPECT_EQ(getPlayModeName(static_cast<TPlayMode>(-1)), "unknown");
    EXPECT_EQ(getPlayModeName(static_cast<TPlayMode>(99)), "unknown");
    // Names match exactly: another case, a blank at either end, a prefix or a longer word all
    // miss.
    for (const char* name : {"playon", "", "PlayOn ", " PlayOn", "Play", "unknown", "Goal_LeftX"})
        EXPECT_EQ(getPlayModeByName(name), PM_UNKNOWN) << '"' << name << '"';
}
