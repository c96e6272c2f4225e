/*
 * Forks and executes a program with its streams redirected, then follows it by polling with
 * waitpid. The first poll that finds the child gone stores the result in mExit, and wait, signal
 * and end all go through poll. That stored exit is what keeps a signal from being sent to an id
 * the system may have given to another process. Output is read back from the files, so it is
 * available while the child runs and after it has ended.
 */
#include "field/lib/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

namespace field {

std::string ChildProcess::Exit::describe() const {
    if (exited)
        return "exited with " + std::to_string(code);
    return "killed by signal " + std::to_string(signal);
}

ChildProcess::ChildProcess(const Options& options) : mOptions(options) {
    // Everything the child needs is made before the fork: after it, only system calls, since
    // other threads of the runner may hold locks the child would never see released.
    std::vector<std::string> texts;
    texts.push_back(options.program);
    texts.insert(texts.end(), options.arguments.begin(), options.arguments.end());
    // These pointers lead into the strings of texts, which must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();

    // Close-on-exec keeps these descriptors out of executed programs; the copies dup2 makes in the
    // child lack the flag and survive. The output files are opened before the chdir, so their
    // relative paths count from the runner's folder.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int error = ::open(options.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int openError = errno;
    // Without all three files there is no fork and mPid stays -1.
    if (input >= 0 && output >= 0 && error >= 0) {
        mPid = ::fork();
        if (mPid == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)  // the runner died before the line above
                ::_exit(125);
            // The runner's own handlers do not belong to the child.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
            // A relative program path is looked up after this chdir, so it counts from
            // workingDirectory, and execv does not search PATH. Failures past the fork appear as
            // exit codes: 126 for this setup, 127 for the exec.
            if (::chdir(options.workingDirectory.c_str()) != 0 || ::dup2(input, STDIN_FILENO) < 0 ||
                ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // Saved before the closes below, which may change errno.
    const int forkError = errno;
    for (const int file : {input, output, error})
        if (file >= 0)
            ::close(file);
    if (input < 0 || output < 0 || error < 0)
        throw ClassException<ChildProcess>("can not start " + options.program +
                                           ": its output files: " + std::strerror(openError));
    if (mPid < 0)
        throw ClassException<ChildProcess>("can not start " + options.program + ": " +
                                           std::strerror(forkError));
}

ChildProcess::~ChildProcess() {
    if (mPid > 0 && !mExit)
        end(std::chrono::milliseconds(1000));
}

std::optional<ChildProcess::Exit> ChildProcess::poll() {
    // Once reaped, a child must not be waited for again; the stored exit is the answer from then
    // on.
    if (mExit || mPid <= 0)
        return mExit;
    int status = 0;
    const pid_t done = ::waitpid(mPid, &status, WNOHANG);
    if (done == 0)
        return std::nullopt;
    // The defaults remain when no status could be read, and describe then gives "killed by signal
    // 0".
    Exit exit;
    exit.when = Clock::now();
    if (done == mPid) {
        if (WIFEXITED(status)) {
            exit.exited = true;
            exit.code = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            exit.signal = WTERMSIG(status);
        }
    }
    // done < 0: the child is not ours any more; it counts as gone.
    mExit = exit;
    return mExit;
}

std::optional<ChildProcess::Exit> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Polling comes before the deadline check, so a timeout of 0 still looks once.
        if (std::optional<Exit> exit = poll())
            return exit;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// An ended child keeps its id until poll reaps it, so the id still belongs to this child when the
// signal goes out.
void ChildProcess::signal(int number) {
    if (mPid > 0 && !poll())
        ::kill(mPid, number);
}

// May take the grace time plus up to 5 s after SIGKILL. With a grace of 0, SIGKILL follows SIGTERM
// after a single poll.
ChildProcess::Exit ChildProcess::end(std::chrono::milliseconds grace) {
    if (std::optional<Exit> exit = poll())
        return *exit;
    ::kill(mPid, SIGTERM);
    if (std::optional<Exit> exit = wait(grace))
        return *exit;
    ::kill(mPid, SIGKILL);
    if (std::optional<Exit> exit = wait(std::chrono::seconds(5)))
        return *exit;
    // A child that outlives SIGKILL for seconds is stuck in the kernel; it is left to the system.
    mExit = Exit{};
    mExit->when = Clock::now();
    return *mExit;
}

std::string ChildProcess::output(std::size_t maxBytes) const {
    return readFileTail(mOptions.outputPath, maxBytes);
}

std::string ChildProcess::errors(std::size_t maxBytes) const {
    return readFileTail(mOptions.errorPath, maxBytes);
}

std::string readFileTail(const std::string& path, std::size_t maxBytes) {
    // Opened at its end, so tellg gives the size: for 10000 bytes and a maximum of 4096, reading
    // starts at 5904.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::string();
    const std::streamoff size = in.tellg();
    const std::streamoff start =
        size > static_cast<std::streamoff>(maxBytes) ? size - static_cast<std::streamoff>(maxBytes) : 0;
    in.seekg(start);
    std::string text(static_cast<std::size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps only what was really read, in case the file shrank meanwhile.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace field
