#pragma once

namespace serversetting {

/** The side of the field a team plays on; TI_NONE until the server has told it. */
enum TTeamIndex : int { TI_LEFT = 0, TI_RIGHT = 1, TI_NONE = 2 };

}  // namespace serversetting
