#include "core/action/CommandText.h"

#include <charconv>

namespace action {

void appendFloat(std::string& out, float value) {
    // "%g" with precision 6 is exactly the stream's default float format.
    char buffer[32];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

}  // namespace action
