#pragma once

#include <sys/types.h>

#include <string>

#include "field/lib/ServerAddress.h"
#include "lib/ClassException.h"

namespace field {

/**
 * The simulation server one trial run plays on. Either a server that already listens (the user's
 * own, or one on a remote host): the run attaches to it and never starts or stops it. Or one this
 * object starts from the packaged server's folder (its start.sh, on this host) on the run's port
 * pair and owns: the destructor stops it by its id, also when the run failed or was interrupted.
 * Used by one trial run's thread.
 */
class ServerProcess {
public:
    /** A server that listens already at the address; owns nothing. */
    static ServerProcess attach(const ServerAddress& address);

    /**
     * Starts the packaged server from simDir on the address's port pair (the host must be this
     * machine). Throws ClassException<ServerProcess> with start.sh's complaint when it does not
     * come up, or when something listens on the agent port already (that server is not ours).
     */
    static ServerProcess start(const ServerAddress& address, const std::string& simDir,
                               const std::string& logPath);

    ServerProcess(ServerProcess&& other) noexcept;
    ServerProcess& operator=(ServerProcess&&) = delete;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    const ServerAddress& address() const { return mAddress; }
    /** True for a server this object started. */
    bool owned() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    /** True while the owned server's process lives (always true for an attached one). */
    bool running() const;

    /** Stops an owned server the clean way (SIGINT through stop.sh, then SIGKILL); nothing for an attached
     * one. */
    void stop();
    /** Kills an owned server at once (SIGKILL by its id), as a crash would end it. */
    void kill();

private:
    ServerProcess(const ServerAddress& address, const std::string& simDir, pid_t pid)
        : mAddress(address), mSimDir(simDir), mPid(pid) {}

    ServerAddress mAddress;
    std::string mSimDir;
    pid_t mPid = -1;  // the owned server; -1 when attached or stopped
};

}  // namespace field
