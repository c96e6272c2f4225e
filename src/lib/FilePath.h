#pragma once

#include <string_view>

namespace filepath {

/**
 * True when some "/"-separated component of path is exactly "..": joined to a folder, such a
 * path may climb out of it. Empty components (a leading, doubled or trailing "/") and names
 * that merely contain dots ("...", "..a") are not climbs. Never reads past the view.
 */
bool climbsOutOfFolder(std::string_view path);

}  // namespace filepath
