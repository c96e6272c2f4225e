#pragma once

#include <string>
#include <string_view>

namespace serversetting {

/**
 * The server's play modes. The enumerator names are the server's own names, so the game-state
 * list's "pm" value reads straight into one of them; PM_UNKNOWN stands for any other text.
 */
enum TPlayMode : int {
    BeforeKickOff = 0,
    KickOff_Left = 1,
    KickOff_Right = 2,
    PlayOn = 3,
    KickIn_Left = 4,
    KickIn_Right = 5,
    corner_kick_left = 6,
    corner_kick_right = 7,
    goal_kick_left = 8,
    goal_kick_right = 9,
    offside_left = 10,
    offside_right = 11,
    GameOver = 12,
    Goal_Left = 13,
    Goal_Right = 14,
    free_kick_left = 15,
    free_kick_right = 16,
    PM_UNKNOWN = 17
};

/** The server's name of a play mode; "unknown" for PM_UNKNOWN and any value outside the table. */
std::string getPlayModeName(TPlayMode mode);

/**
 * The play mode whose server name equals the text exactly (case matters); PM_UNKNOWN for any
 * other text, the empty one included. Allocates nothing: it runs for every game-state list.
 */
TPlayMode getPlayModeByName(std::string_view name);

}  // namespace serversetting
