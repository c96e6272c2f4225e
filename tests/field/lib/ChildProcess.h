#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lib/ClassException.h"

namespace field {

/**
 * A program run as a child process for a field trial (an agent, a server script, a log replay), with
 * its standard output and error in files of its own. The child gets a process group of its own, so
 * a Ctrl-C at the terminal reaches the runner only and the runner ends its children in order; and
 * the system kills it when the thread that started it ends (the parent-death signal follows the
 * starting thread), which covers a runner killed outright. A run's thread outlives its children.
 *
 * RAII: a child still running when the object goes is ended by its id (SIGTERM, then SIGKILL).
 * Used by one thread at a time.
 */
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingDirectory = ".";
        std::string outputPath = "/dev/null";  // standard output
        std::string errorPath = "/dev/null";   // standard error
    };

    /** How the child ended, and when the runner saw it. */
    struct Exit {
        bool exited = false;  // through exit; its status in code
        int code = -1;
        int signal = 0;  // the signal that ended it otherwise
        Clock::time_point when;
        /** "exited with 0", "killed by signal 9". */
        std::string describe() const;
    };

    /** Starts the child; throws ClassException<ChildProcess> when it cannot be started. */
    explicit ChildProcess(const Options& options);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return mPid; }

    /** How it ended, when it has; never blocks. */
    std::optional<Exit> poll();

    /** Waits for the end at most the timeout (polling every few ms, so Exit::when is close). */
    std::optional<Exit> wait(std::chrono::milliseconds timeout);

    /** Sends a signal to the child while it runs. */
    void signal(int number);

    /** Ends it: SIGTERM, then SIGKILL after the grace time; returns how it ended. */
    Exit end(std::chrono::milliseconds grace = std::chrono::seconds(2));

    /** The child's standard output and error so far (at most the last maxBytes of each). */
    std::string output(std::size_t maxBytes = 1 << 20) const;
    std::string errors(std::size_t maxBytes = 1 << 20) const;

    const Options& options() const { return mOptions; }

private:
    Options mOptions;
    pid_t mPid = -1;
    std::optional<Exit> mExit;
};

/** The last maxBytes of a file; empty when it cannot be read. */
std::string readFileTail(const std::string& path, std::size_t maxBytes);

}  // namespace field
