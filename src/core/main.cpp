// qor-pitch: one soccer agent process. Reads the command line and the formation, builds the
// robot model, joins the game and plays until the server closes the link.
//
// Exit status: 0 after a match that ended with the link (and for --help); 1 when the agent
// cannot join the game or start-up fails (a formation file missing or malformed, an unknown
// robot, unreadable scene files, any other error, each with its message on standard error);
// 2 when the command line is rejected.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "core/ExceptionText.h"
#include "core/configuration/Configuration.h"
#include "core/configuration/Formation.h"
#include "lib/ClassException.h"
#include "soccer/TeamPlayer.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitBadCommandLine = 2;

}  // namespace

int main(int argc, char* argv[]) {
    // A server that goes away must end the run through the link's errors, not kill the process
    // with the broken-pipe signal (the sockets ask for none; this covers every other write).
    std::signal(SIGPIPE, SIG_IGN);

    try {
        configuration::Configuration& config = configuration::Configuration::GetSingleton();
        if (!config.init(argc, argv)) {
            std::cerr << "[ERROR] the command line is rejected; see --help" << std::endl;
            return kExitBadCommandLine;
        }

        soccer::TeamPlayer& player = soccer::TeamPlayer::GetSingleton();
        if (!player.init()) {
            std::cerr << "[ERROR] the agent could not join the game" << std::endl;
            return kExitFailure;
        }
        player.runMultiThreads();
        player.done();
        return 0;
    } catch (const ClassException<configuration::Formation>& e) {
        std::cerr << e.what() << std::endl;
        return kExitFailure;
    } catch (...) {
        std::cerr << "[ERROR] " << core::currentExceptionText() << std::endl;
        return kExitFailure;
    }
}
