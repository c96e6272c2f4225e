/*
 * Checks a path one component at a time, comparing each whole component with "..", so "a/../b" is
 * caught and "a/..b" is not.
 */
#include "lib/FilePath.h"

namespace filepath {

bool climbsOutOfFolder(std::string_view path) {
    std::string_view::size_type start = 0;
    while (start <= path.size()) {
        std::string_view::size_type end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace filepath
