#pragma once

#include <string>

#include "core/action/Action.h"

namespace action {

/** The init message that introduces the player to the server: its uniform number and team. */
class InitAction : public Action {
public:
    InitAction(const std::string& teamName, unsigned int unum);

    /** "(init (unum N)(teamname T))". */
    std::string command() const override;

    const std::string& getTeamName() const { return mTeamName; }
    unsigned int getUnum() const { return mUnum; }

private:
    std::string mTeamName;
    unsigned int mUnum;
};

}  // namespace action
