#pragma once
// The common run of a trial agent: the agent's own command-line options, then its player joins the
// game, plays until the server goes away and ends. Trial tooling only.
#include <iostream>
#include <utility>

#include "core/ExceptionText.h"
#include "core/configuration/Configuration.h"

namespace trialagent {

/**
 * Reads the agent's options from agentArgs (a container of C strings whose first is the program's
 * name), builds a TrialPlayer from playerArgs, joins and plays. The process's exit status: 0 after
 * a game, 2 for bad options, 1 when the player could not join or something threw.
 */
template <class TrialPlayer, class Args, class... PlayerArgs>
int runTrialAgent(Args& agentArgs, PlayerArgs&&... playerArgs) {
    try {
        configuration::Configuration& config = configuration::Configuration::GetSingleton();
        if (!config.init(static_cast<int>(agentArgs.size()), agentArgs.data()))
            return 2;
        TrialPlayer player(std::forward<PlayerArgs>(playerArgs)...);
        if (!player.init()) {
            std::cerr << "[ERROR] the trial agent could not join the game" << std::endl;
            return 1;
        }
        player.runMultiThreads();
        player.done();
        return 0;
    } catch (...) {
        std::cerr << "[ERROR] " << core::currentExceptionText() << std::endl;
        return 1;
    }
}

}  // namespace trialagent
