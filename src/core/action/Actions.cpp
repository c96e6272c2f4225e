/*
 * Joins the texts of the held actions; add() keeps null pointers out, so command() needs no check.
 */
#include "core/action/Actions.h"

namespace action {

void Actions::add(const ActionPtr& action) {
    if (action)
        mActions.push_back(action);
}

std::string Actions::command() const {
    std::string text;
    for (const ActionPtr& action : mActions)
        text += action->command();
    return text;
}

}  // namespace action
