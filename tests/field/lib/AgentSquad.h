#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "field/lib/AgentWorkspace.h"
#include "field/lib/ChildProcess.h"
#include "field/lib/ServerAddress.h"

namespace field {

/**
 * One player to start: its team name and the uniform number it asks for; a trial agent instead of
 * the run's agent when program is set, with arguments of its own after the player's.
 */
struct PlayerSpec {
    PlayerSpec() = default;
    PlayerSpec(std::string team_, int unum_) : team(std::move(team_)), unum(unum_) {}
    PlayerSpec(std::string team_, int unum_, std::string program_, std::vector<std::string> arguments_)
        : team(std::move(team_)), unum(unum_), program(std::move(program_)), arguments(std::move(arguments_)) {}

    std::string team;
    int unum = 0;
    std::string program;
    std::vector<std::string> arguments;
};

/**
 * The agents of one trial run, each a real agent process as a team runs them: started with its
 * server address, team name and uniform number and with message logging on (-o), in the run's
 * workspace, one after another about a second apart (the server copes badly with robots that join
 * within a few cycles of each other). Each agent's standard output and error go to
 * <team>-<unum>.out and .err in the workspace.
 *
 * RAII: the agents still running when the squad goes are ended together, by their ids. Used by
 * one trial run's thread.
 */
class AgentSquad {
public:
    struct Member {
        PlayerSpec player;
        std::unique_ptr<ChildProcess> process;
        ChildProcess::Clock::time_point started;
    };

    AgentSquad(std::string agentBinary, const AgentWorkspace& workspace, ServerAddress address);
    ~AgentSquad();

    AgentSquad(const AgentSquad&) = delete;
    AgentSquad& operator=(const AgentSquad&) = delete;

    /** Starts one agent now; throws ClassException<ChildProcess> when it cannot be started. */
    void launch(const PlayerSpec& player);

    /** Starts the players in order, gap apart (throws Interrupted on a stop). */
    void launchAll(const std::vector<PlayerSpec>& players,
                   std::chrono::milliseconds gap = std::chrono::seconds(1));

    std::vector<Member>& members() { return mMembers; }
    std::size_t size() const { return mMembers.size(); }

    /** One line for every agent that has ended already: "QorA-2 exited with 1: <its last error line>". */
    std::vector<std::string> endedAgents();

    /** Ends every agent still running: SIGTERM to all at once, then SIGKILL to those left after grace. */
    void endAll(std::chrono::milliseconds grace = std::chrono::seconds(2));

    /** Where the member's message log is. */
    std::string messageLogPath(const Member& member) const;
    /** "team-unum". */
    static std::string name(const PlayerSpec& player);
    /** The last non-empty line of the member's standard error. */
    static std::string lastErrorLine(const Member& member);

private:
    std::string mAgentBinary;
    const AgentWorkspace& mWorkspace;
    ServerAddress mAddress;
    std::vector<Member> mMembers;
};

}  // namespace field
