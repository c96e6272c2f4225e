/*
 * Converts play modes to the server's names and back through one table whose index is the enum
 * value, so the table and the enum must keep the same order.
 */
#include "core/serversetting/TPlayMode.h"

namespace serversetting {
namespace {

// Indexed by the play mode's value.
constexpr std::string_view kPlayModeNames[PM_UNKNOWN] = {
    "BeforeKickOff",  "KickOff_Left",     "KickOff_Right",     "PlayOn",         "KickIn_Left",
    "KickIn_Right",   "corner_kick_left", "corner_kick_right", "goal_kick_left", "goal_kick_right",
    "offside_left",   "offside_right",    "GameOver",          "Goal_Left",      "Goal_Right",
    "free_kick_left", "free_kick_right"};

}  // namespace

std::string getPlayModeName(TPlayMode mode) {
    const int value = static_cast<int>(mode);
    // The check comes before the table access because an enum variable can hold a value outside
    // its enumerators. PM_UNKNOWN equals the table size and has no entry.
    if (value < 0 || value >= PM_UNKNOWN)
        return "unknown";
    return std::string(kPlayModeNames[value]);
}

TPlayMode getPlayModeByName(std::string_view name) {
    for (int value = 0; value < PM_UNKNOWN; ++value) {
        if (kPlayModeNames[value] == name)
            return static_cast<TPlayMode>(value);
    }
    return PM_UNKNOWN;
}

}  // namespace serversetting
