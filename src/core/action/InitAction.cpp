/*
 * Builds the init text from the stored values: 7 and "A" give "(init (unum 7)(teamname A))".
 */
#include "core/action/InitAction.h"

namespace action {

InitAction::InitAction(const std::string& teamName, unsigned int unum) : mTeamName(teamName), mUnum(unum) {}

std::string InitAction::command() const {
    return "(init (unum " + std::to_string(mUnum) + ")(teamname " + mTeamName + "))";
}

}  // namespace action
