#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/TempFiles.h"

namespace e2e {

/**
 * The agent binary (QOR_AGENT_BINARY) run as a child process for one test: its standard output
 * and error go to files of its own, read while it runs or after it ended. A child still running
 * when the test waits too long, or when the object goes, is killed: no test can hang on it.
 * Used by one test thread.
 */
class AgentProcess {
public:
    /** How the child ended. */
    struct Result {
        bool exited = false;    // ended through exit
        int exitCode = -1;      // its status when it exited
        int signal = 0;         // the signal that ended it otherwise
        bool timedOut = false;  // killed because it ran past the timeout
    };

    /** Starts the binary with the arguments in the working directory. */
    AgentProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory);
    ~AgentProcess();

    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    /** False when the child could not be started. */
    bool started() const { return mPid > 0; }

    /** Waits for the end, killing the child after the timeout. */
    Result wait(std::chrono::milliseconds timeout);

    /** What the child wrote so far. */
    std::string out() const;
    std::string err() const;

private:
    TempFiles mFiles;
    std::string mOutPath;
    std::string mErrPath;
    pid_t mPid = -1;
    bool mEnded = false;
    Result mResult;
};

/** Result as one line for a failure message. */
std::string describe(const AgentProcess::Result& result);

}  // namespace e2e
