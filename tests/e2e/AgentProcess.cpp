/*
 * Runs a program as a child process with its output sent to files, and reports how it ended. The
 * constructor forks and redirects, wait() polls until the child ends or the deadline passes, and
 * the destructor reaps a child nobody waited for. The outcome is kept in mResult once mEnded is
 * set, so later waits return the same answer.
 */
#include "e2e/AgentProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

AgentProcess::AgentProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory)
    : mOutPath(mFiles.path("stdout.txt")), mErrPath(mFiles.path("stderr.txt")) {
    // Everything the child needs is prepared before the fork: after it only system calls.
    const std::string binary = QOR_AGENT_BINARY;
    std::vector<std::string> texts;
    texts.push_back(binary);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // These pointers refer into texts, which must be complete by now: growing it later could move
    // the strings.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The close-on-exec flag is not copied by dup2, so the new program keeps only descriptors 0, 1
    // and 2.
    const int outFile = ::open(mOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFile = ::open(mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullFile = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (outFile >= 0 && errFile >= 0 && nullFile >= 0) {
        // A failed fork leaves -1, which started() reports as false. A failed chdir, dup2 or execv
        // happens in the child, so it shows up only as exit code 126 or 127.
        mPid = ::fork();
        if (mPid == 0) {
            if (::chdir(workingDirectory.c_str()) != 0 || ::dup2(nullFile, STDIN_FILENO) < 0 ||
                ::dup2(outFile, STDOUT_FILENO) < 0 || ::dup2(errFile, STDERR_FILENO) < 0)
                ::_exit(126);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
    }
    for (const int file : {outFile, errFile, nullFile})
        if (file >= 0)
            ::close(file);
}

AgentProcess::~AgentProcess() {
    if (started() && !mEnded)
        wait(std::chrono::milliseconds(0));
}

AgentProcess::Result AgentProcess::wait(std::chrono::milliseconds timeout) {
    if (!started() || mEnded)
        return mResult;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // Polled before the deadline check, so even a zero timeout collects a child that has
        // already ended.
        const pid_t done = ::waitpid(mPid, &status, WNOHANG);
        if (done == mPid)
            break;
        if (done < 0) {
            mEnded = true;
            return mResult;
        }
        // With 12 ms and a 5 ms sleep, the kill comes at the poll near 15 ms.
        if (std::chrono::steady_clock::now() >= deadline) {
            mResult.timedOut = true;
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    mEnded = true;
    if (WIFEXITED(status)) {
        mResult.exited = true;
        mResult.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        mResult.signal = WTERMSIG(status);
    }
    return mResult;
}

std::string AgentProcess::out() const {
    return readFile(mOutPath);
}

std::string AgentProcess::err() const {
    return readFile(mErrPath);
}

std::string describe(const AgentProcess::Result& result) {
    std::ostringstream text;
    if (result.timedOut)
        text << "killed after the timeout";
    else if (result.exited)
        text << "exited with " << result.exitCode;
    else
        text << "ended by signal " << result.signal;
    return text.str();
}

}  // namespace e2e
