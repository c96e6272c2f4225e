/*
 * Streams an action as the text its command() returns.
 */
#include "core/action/Action.h"

#include <ostream>

namespace action {

std::ostream& operator<<(std::ostream& out, const Action& action) {
    return out << action.command();
}

}  // namespace action
