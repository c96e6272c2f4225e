/*
 * Starts agent processes through ChildProcess, keeps one Member for each, and reports on and ends
 * them. Members are appended by launch and stay in the list after their process has ended, so
 * names, exits and error output can still be read after endAll. Output files are named from team
 * and number, which must therefore be unique within a workspace.
 */
#include "field/lib/AgentSquad.h"

#include <signal.h>


#include "field/lib/Interruption.h"

namespace field {

// The workspace is held by reference and has to outlive the squad.
AgentSquad::AgentSquad(std::string agentBinary, const AgentWorkspace& workspace, ServerAddress address)
    : mAgentBinary(std::move(agentBinary)), mWorkspace(workspace), mAddress(std::move(address)) {}

AgentSquad::~AgentSquad() {
    endAll();
}

std::string AgentSquad::name(const PlayerSpec& player) {
    return player.team + "-" + std::to_string(player.unum);
}

void AgentSquad::launch(const PlayerSpec& player) {
    ChildProcess::Options options;
    options.program = player.program.empty() ? mAgentBinary : player.program;
    options.arguments = {"-s", mAddress.host, "-p", std::to_string(mAddress.agentPort),
                         "-t", player.team,   "-u", std::to_string(player.unum),
                         "-o"};
    // The player's own arguments come last: {"QorA", 2} with {"-x"} ends in "-u 2 -o -x".
    options.arguments.insert(options.arguments.end(), player.arguments.begin(), player.arguments.end());
    options.workingDirectory = mWorkspace.folder();
    options.outputPath = mWorkspace.path(name(player) + ".out");
    options.errorPath = mWorkspace.path(name(player) + ".err");
    // The member is appended only once its process exists, so a throwing launch leaves the list as
    // it was.
    Member member;
    member.player = player;
    member.process = std::make_unique<ChildProcess>(options);
    member.started = ChildProcess::Clock::now();
    mMembers.push_back(std::move(member));
}

void AgentSquad::launchAll(const std::vector<PlayerSpec>& players, std::chrono::milliseconds gap) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        // Only the squad's very first agent starts without a wait: three players take two gaps in
        // an empty squad, three in one that already has members.
        if (i > 0 || !mMembers.empty())
            sleepFor(gap);
        launch(players[i]);
    }
}

std::vector<std::string> AgentSquad::endedAgents() {
    std::vector<std::string> lines;
    // An ended process keeps its exit, so the same agent is listed again on every call.
    for (Member& member : mMembers)
        if (const std::optional<ChildProcess::Exit> exit = member.process->poll())
            lines.push_back(name(member.player) + " " + exit->describe() + ": " + lastErrorLine(member));
    return lines;
}

void AgentSquad::endAll(std::chrono::milliseconds grace) {
    for (Member& member : mMembers)
        member.process->signal(SIGTERM);
    // One deadline is shared by all, so with a grace of 2 s five hanging agents cost about 2 s
    // together, not 10.
    const auto deadline = ChildProcess::Clock::now() + grace;
    for (Member& member : mMembers) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
        // Past the deadline the remaining time is negative and is raised to 0, which still checks
        // the process once before it is killed.
        if (!member.process->wait(std::max(left, std::chrono::milliseconds(0))))
            member.process->end(std::chrono::milliseconds(0));
    }
}

std::string AgentSquad::messageLogPath(const Member& member) const {
    return mWorkspace.messageLogPath(member.player.team, member.player.unum, mAddress.host);
}

std::string AgentSquad::lastErrorLine(const Member& member) {
    std::string text = member.process->errors(4096);
    // Trailing blanks go first, or the last line would be empty: "a\nboom\n" becomes "a\nboom",
    // and the text after the last newline is "boom".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::size_t start = text.rfind('\n');
    text = start == std::string::npos ? text : text.substr(start + 1);
    return text.empty() ? "nothing on standard error" : text;
}

}  // namespace field
