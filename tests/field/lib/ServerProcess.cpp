#include "field/lib/ServerProcess.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "field/lib/ChildProcess.h"
#include "field/lib/FramedConnection.h"
#include "lib/NumberText.h"

namespace field {

namespace {

/** True while the process lives and is a simulation server (a pid reused by another program is not). */
bool isServerProcess(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string commandLine;
    std::getline(in, commandLine, '\0');
    return commandLine.find("rcssserver3d") != std::string::npos;
}

bool waitGone(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (isServerProcess(pid)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

ServerProcess ServerProcess::attach(const ServerAddress& address) {
    return ServerProcess(address, std::string(), -1);
}

ServerProcess ServerProcess::start(const ServerAddress& address, const std::string& simDir,
                                   const std::string& logPath) {
    if (FramedConnection::isListening(address.host, address.agentPort, std::chrono::milliseconds(500)))
        throw ClassException<ServerProcess>("something listens on " + address.host + ":" +
                                            std::to_string(address.agentPort) +
                                            " already; a run starts its own server only on a free port pair");
    ChildProcess::Options options;
    options.program = simDir + "/start.sh";
    options.arguments = {std::to_string(address.agentPort), std::to_string(address.monitorPort)};
    options.outputPath = logPath + ".pid";
    options.errorPath = logPath;
    ChildProcess script(options);
    // start.sh waits up to 30 s for the ports (longer on a first start that installs packages). A
    // stop asked for meanwhile waits too: the script starts the server in the background, and only
    // its answer gives the pid to stop it by.
    const std::optional<ChildProcess::Exit> exit = script.wait(std::chrono::seconds(300));
    const std::string complaint = script.errors(4000);
    if (!exit || !exit->exited || exit->code != 0)
        throw ClassException<ServerProcess>("the server did not start on " + address.text() + ": " +
                                            complaint);
    std::string text = script.output(100);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    int pid = 0;
    if (!parser::toIntStrict(text, pid) || pid <= 1)
        throw ClassException<ServerProcess>("start.sh gave no server pid on " + address.text() + ": " + text);
    return ServerProcess(address, simDir, static_cast<pid_t>(pid));
}

ServerProcess::ServerProcess(ServerProcess&& other) noexcept
    : mAddress(other.mAddress), mSimDir(std::move(other.mSimDir)), mPid(other.mPid) {
    other.mPid = -1;
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::running() const {
    return mPid <= 0 || isServerProcess(mPid);
}

void ServerProcess::stop() {
    if (mPid <= 0)
        return;
    if (isServerProcess(mPid)) {
        // The server ignores SIGTERM; SIGINT is its clean end.
        ::kill(mPid, SIGINT);
        if (!waitGone(mPid, std::chrono::seconds(10))) {
            ::kill(mPid, SIGKILL);
            waitGone(mPid, std::chrono::seconds(5));
        }
    }
    // stop.sh clears the state start.sh keeps for the port (its pid file); the server is gone already.
    try {
        ChildProcess::Options options;
        options.program = mSimDir + "/stop.sh";
        options.arguments = {std::to_string(mAddress.agentPort)};
        ChildProcess script(options);
        script.wait(std::chrono::seconds(20));
    } catch (const ClassException<ChildProcess>&) {
    }
    mPid = -1;
}

void ServerProcess::kill() {
    if (mPid > 0 && isServerProcess(mPid)) {
        ::kill(mPid, SIGKILL);
        waitGone(mPid, std::chrono::seconds(5));
    }
}

}  // namespace field
