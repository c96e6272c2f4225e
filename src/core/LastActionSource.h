#pragma once

#include <boost/shared_ptr.hpp>

namespace action {
class Action;
}

namespace core {

/**
 * Where the world model reads the action the agent performed last, to predict the joints. The
 * agent implements it (the act thread records the action under its own lock); the world model
 * calls it from the think thread. A narrow seam, so that the world model needs no player.
 */
class LastActionSource {
public:
    /** A copy of the last performed action, taken under the owner's lock; null before any. */
    virtual boost::shared_ptr<const action::Action> lastAction() const = 0;

protected:
    ~LastActionSource() = default;
};

}  // namespace core
