#pragma once

#include <iosfwd>
#include <string>

namespace action {

/**
 * An effector command for the server: command() gives the text of one or more of its command
 * lists. Behaviour and motion build actions on the think thread and hand them to the agent,
 * which holds them by boost::shared_ptr; the act thread then only calls command(), every cycle
 * until a newer action replaces it. An action is not changed after that hand-over, so command()
 * must only read.
 */
class Action {
public:
    virtual ~Action() = default;

    /** The command text to send; empty when there is nothing to send. */
    virtual std::string command() const = 0;
};

/** Writes command() to the stream. */
std::ostream& operator<<(std::ostream& out, const Action& action);

}  // namespace action
