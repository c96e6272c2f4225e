#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/action/Action.h"

namespace action {

/**
 * Several actions sent in one cycle, in the order they were added (the player's team message,
 * its head command, then the motion). Built on the think thread like every action.
 */
class Actions : public Action {
public:
    using ActionPtr = boost::shared_ptr<Action>;

    /** Appends the action; a null pointer is ignored. */
    void add(const ActionPtr& action);

    /** The held actions' texts in order, without separator; empty when it holds none. */
    std::string command() const override;

    const std::vector<ActionPtr>& getActions() const { return mActions; }

private:
    std::vector<ActionPtr> mActions;
};

}  // namespace action
