#pragma once

#include <optional>
#include <string>
#include <vector>

#include "field/lib/ResultTable.h"
#include "field/lib/ServerAddress.h"
#include "field/lib/TrialRun.h"

namespace field {

/** What the command line asks of a field-trial run. */
struct RunnerOptions {
    std::vector<std::string> trials;  // by name; empty: all (or the CI ones with ci)
    bool ci = false;
    std::optional<int> runs;  // per trial; default each trial's own
    int parallel = 1;         // servers at once (own servers only)
    ServerAddress base;       // the first server's ports; run slot i uses base + i
    std::string simDir;       // the packaged server (start.sh, stop.sh)
    std::string workDir;      // the runs' folders
    bool keepLogs = false;
};

/**
 * Runs the chosen trials and prints the table. Against a server that already listens on the base
 * address (the user's own) the runs go one after another on it and nothing is started; otherwise
 * each run starts a server of its own from the packaged server's folder, on the port pair of its
 * slot (base + slot), so up to `parallel` runs play side by side. Where neither is possible every
 * trial is skipped with one line. Used by main's thread; runs execute on worker threads.
 */
class FieldRunner {
public:
    FieldRunner(RunnerOptions options, RunnerSettings settings);

    /** Runs everything; the exit status: 0 all passed (or all skipped), 1 a trial failed, 2 bad use, 130
     * interrupted. */
    int run();

private:
    struct Job {
        std::size_t trial;  // index into the outcomes
        int run;
    };

    /** One run on the slot's server; its result. */
    RunResult runOne(const TrialSpec& spec, int index, const ServerAddress& address);

    RunnerOptions mOptions;
    RunnerSettings mSettings;
    bool mAttached = false;
};

}  // namespace field
