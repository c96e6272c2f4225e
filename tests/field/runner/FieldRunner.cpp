/*
 * Picks the trials, decides between a server that already listens and servers of its own, and
 * spreads the runs over worker threads, one per slot. Workers take jobs from a shared list under a
 * mutex and store each result at its trial and run index. After they are joined, the results move
 * into the outcomes, the table is printed and the exit status is drawn from them. A single run
 * turns its exceptions into failures of its result, so one broken run does not stop the others.
 */
#include "field/runner/FieldRunner.h"

#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "field/lib/AgentWorkspace.h"
#include "field/lib/ChildProcess.h"
#include "field/lib/EstimateReplay.h"
#include "field/lib/FramedConnection.h"
#include "field/lib/Interruption.h"
#include "field/lib/MonitorScene.h"
#include "field/lib/ServerProcess.h"
#include "field/lib/TrainerCommands.h"

namespace field {

namespace {

// Compares text only: another name or address of this machine counts as remote.
bool isLocalHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost";
}

/** The message of any exception a trial body may leave with. */
std::string exceptionText() {
    // Rethrows the exception being handled to find its type, so this may be called only from
    // inside a catch block; with none active, the bare throw ends the program.
    try {
        throw;
    } catch (const ClassException<FramedConnection>& e) {
        return e.what();
    } catch (const ClassException<ServerProcess>& e) {
        return e.what();
    } catch (const ClassException<ChildProcess>& e) {
        return e.what();
    } catch (const ClassException<AgentWorkspace>& e) {
        return e.what();
    } catch (const ClassException<EstimateReplay>& e) {
        return e.what();
    } catch (const ClassException<TrainerCommands>& e) {
        return e.what();
    } catch (const ClassException<MonitorScene>& e) {
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

}  // namespace

FieldRunner::FieldRunner(RunnerOptions options, RunnerSettings settings)
    : mOptions(std::move(options)), mSettings(std::move(settings)) {}

int FieldRunner::run() {
    const TrialRegistry& registry = TrialRegistry::GetSingleton();
    std::vector<const TrialSpec*> chosen;
    // The ci filter applies only when no trial is named: a named trial runs with --ci even if it
    // is not marked for it.
    if (mOptions.trials.empty()) {
        for (const TrialSpec& spec : registry.all())
            if (!mOptions.ci || spec.inCi)
                chosen.push_back(&spec);
    } else {
        for (const std::string& name : mOptions.trials) {
            // Names are checked before a server is probed or started, so a misspelt one ends the
            // program with nothing run.
            const TrialSpec* spec = registry.find(name);
            if (!spec) {
                std::cerr << "[ERROR] no field trial is named \"" << name << "\"; --list shows them"
                          << std::endl;
                return 2;
            }
            chosen.push_back(spec);
        }
    }

    const ServerAddress& base = mOptions.base;
    mAttached = FramedConnection::isListening(base.host, base.agentPort, std::chrono::seconds(2));
    if (!mAttached) {
        // Checked before the host, so an absent server folder gives a skip with status 0 even when
        // the base address is remote.
        if (!std::filesystem::exists(mOptions.simDir + "/start.sh")) {
            std::cout << "field trials skipped: no simulation server listens on " << base.host << ":"
                      << base.agentPort << " and " << mOptions.simDir << " is absent" << std::endl;
            return 0;
        }
        if (!isLocalHost(base.host)) {
            std::cerr << "[ERROR] no simulation server listens on " << base.host << ":" << base.agentPort
                      << ", and a server is started only on this machine" << std::endl;
            return 2;
        }
    }
    // One listening server can hold one run at a time, so parallel is ignored when attached.
    const int slots = mAttached ? 1 : std::max(1, mOptions.parallel);
    std::cout << (mAttached ? "field trials against the server listening on " + base.text() +
                                  " (nothing is started)"
                            : "field trials on servers of their own from " + mOptions.simDir + ", " +
                                  std::to_string(slots) + " at once from ports " + base.text())
              << std::endl;

    // Outcomes, results and chosen share one index, which is also what a job's trial field holds.
    std::vector<TrialOutcome> outcomes(chosen.size());
    std::vector<Job> jobs;
    for (std::size_t t = 0; t < chosen.size(); ++t) {
        outcomes[t].spec = chosen[t];
        if (mAttached && chosen[t]->needsOwnServer) {
            outcomes[t].skipped = "it stops its server, so it runs only on a server it starts";
            continue;
        }
        const TrialSpec& spec = *chosen[t];
        // The command line wins, then the trial's CI count under --ci, then its usual count. With
        // runs 10 and ciRuns 3, --ci gives 3 and --ci --runs 5 gives 5.
        const int runs = mOptions.runs.value_or(mOptions.ci && spec.ciRuns ? *spec.ciRuns : spec.runs);
        for (int r = 0; r < runs; ++r)
            jobs.push_back(Job{t, r});
    }
    // Results land in run order whatever order the runs finish in.
    std::vector<std::vector<std::optional<RunResult>>> results(chosen.size());
    // Every place is made before the threads start, so workers only fill existing elements and no
    // vector grows under them. A trial with 3 runs gets 3 empty places.
    for (const Job& job : jobs)
        if (results[job.trial].size() <= static_cast<std::size_t>(job.run))
            results[job.trial].resize(static_cast<std::size_t>(job.run) + 1);

    std::mutex mutex;
    std::size_t next = 0;
    // Each slot keeps its own port pair for all its jobs: from agent port 3100, slot 2 uses 3102.
    // The mutex is held to take a job and to store a result, not during the run, or the runs would
    // go one after another.
    const auto worker = [&](int slot) {
        ServerAddress address = base;
        address.agentPort += slot;
        address.monitorPort += slot;
        for (;;) {
            Job job{};
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // An interruption stops workers from taking further jobs; the places of runs not
                // begun stay empty.
                if (next >= jobs.size() || interruptRequested())
                    return;
                job = jobs[next++];
            }
            RunResult result = runOne(*chosen[job.trial], job.run, address);
            const std::lock_guard<std::mutex> lock(mutex);
            results[job.trial][static_cast<std::size_t>(job.run)] = std::move(result);
        }
    };
    std::vector<std::thread> workers;
    for (int slot = 0; slot < slots; ++slot)
        workers.emplace_back(worker, slot);
    // After the joins no worker is left, so the results are read below without the mutex.
    for (std::thread& w : workers)
        w.join();

    for (std::size_t t = 0; t < chosen.size(); ++t)
        for (std::optional<RunResult>& result : results[t])
            if (result)
                outcomes[t].runs.push_back(std::move(*result));

    std::cout << '\n';
    printResultTable(std::cout, outcomes);
    // Tested before the failures, so an interrupted session returns 130 even if a trial failed.
    if (interruptRequested()) {
        std::cout << "interrupted: the table holds the runs that ended" << std::endl;
        return 130;
    }
    for (const TrialOutcome& outcome : outcomes)
        if (outcome.skipped.empty() && !outcome.passed())
            return 1;
    return 0;
}

// Exceptions from the workspace, the server or the trial body end up in the result; one that
// escaped a worker thread would end the whole program.
RunResult FieldRunner::runOne(const TrialSpec& spec, int index, const ServerAddress& address) {
    RunResult result(spec.figures);
    const std::string folder = mOptions.workDir + "/" + spec.name + "/run-" + std::to_string(index + 1);
    const auto started = std::chrono::steady_clock::now();
    const std::string tag = "[" + spec.name + " #" + std::to_string(index + 1) + "] ";
    std::cout << tag + "starts on " + address.text() + "\n" << std::flush;
    // Declared outside the try block because the decision to keep the folder comes after it, when
    // the run and its server are gone.
    std::unique_ptr<AgentWorkspace> workspace;
    bool interrupted = false;
    try {
        // The workspace must exist before the server, whose start log goes into its folder.
        workspace = std::make_unique<AgentWorkspace>(folder, mSettings.projectRoot);
        // The server outlives the run's agents and monitor: it is made first.
        ServerProcess server =
            mAttached ? ServerProcess::attach(address)
                      : ServerProcess::start(address, mOptions.simDir, workspace->path("server-start.log"));
        TrialRun run(spec, index, mSettings, server, *workspace, result);
        // When the field cannot be prepared the trial body is not run.
        if (run.prepareField())
            spec.body(run);
    } catch (const Interrupted&) {
        // Still recorded as a failure, so the folder is kept; the flag only changes the word in
        // the report.
        interrupted = true;
        result.fail("interrupted");
    } catch (...) {
        result.fail(exceptionText());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The report is gathered in one string and printed at once, which helps to keep the lines of
    // parallel runs together. Adding 0.5 before the cast rounds to whole seconds: 12.6 shows as
    // 13.
    std::string report = tag +
                         (result.passed() ? "passed"
                          : interrupted   ? "interrupted"
                                          : "FAILED") +
                         " in " + std::to_string(static_cast<int>(seconds + 0.5)) + " s\n";
    for (const std::string& line : result.notes())
        report += tag + "  " + line + "\n";
    for (const std::string& line : result.failures())
        report += tag + "  failed: " + line + "\n";
    for (const std::string& line : result.missedBars())
        report += tag + "  missed: " + line + "\n";
    // The workspace is null when its own construction threw; then there is no folder to keep.
    if (workspace && (!result.passed() || mOptions.keepLogs)) {
        workspace->keep();
        report += tag + "  agents' logs and output kept in " + workspace->folder() + "\n";
    }
    std::cout << report << std::flush;
    return result;
}

}  // namespace field
