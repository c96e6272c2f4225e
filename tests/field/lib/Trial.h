#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/RunResult.h"
#include "lib/Singleton.h"

namespace field {

class TrialRun;

/**
 * A field trial: one question about the real agent on the real server, asked by a small function
 * that sets the scene through the trainer, runs agents, reads the monitor's ground truth and
 * reports figures and failed checks into its run's result.
 *
 * How to add a trial: write tests/field/trials/<Name>Trial.cpp that builds a TrialSpec and registers
 * it with QOR_FIELD_TRIAL (see the trials there: JoinBeamTrial.cpp is the shortest). Give it a name
 * (the runner's argument), its figures with their bars (Bar::enforced false measures without
 * judging), the number of runs it needs by default, and whether CI runs it and how often (CI has 2
 * cores and 5 minutes for all its trials). The body gets a TrialRun: its server, monitor, agents and
 * workspace, all ended by the run's owners when the body returns or throws. Assert on ground truth from the
 * monitor, never on the agent's belief alone. The runner picks the file up at the next cmake run.
 */
struct TrialSpec {
    std::string name;
    std::string summary;
    /** scripts/field.sh --ci (and so .ci/run) runs it. */
    bool inCi = false;
    /** Runs when the command line asks for no other number. */
    int runs = 1;
    /** Runs under --ci when the command line asks for no other number; none: runs. */
    std::optional<int> ciRuns;
    /** It stops or kills its server: it cannot run against a server it did not start. */
    bool needsOwnServer = false;
    /** The share of runs that must pass. */
    double requiredPassRatio = 1.0;
    std::vector<FigureDef> figures;
    std::function<void(TrialRun&)> body;
};

/** Every trial of the runner, registered by the trial files as the program starts. */
class TrialRegistry : public Singleton<TrialRegistry> {
public:
    /** Adds a trial (kept in order of names); returns true so that a namespace-scope constant can hold the
     * result. */
    bool add(TrialSpec spec);
    /** Every trial, by name. */
    const std::vector<TrialSpec>& all() const { return mTrials; }
    /** The trial of that name; null when there is none. */
    const TrialSpec* find(const std::string& name) const;

private:
    std::vector<TrialSpec> mTrials;
};

}  // namespace field

/** Registers the TrialSpec a function makes, as the program starts: QOR_FIELD_TRIAL(makeSpec). */
#define QOR_FIELD_TRIAL(makeSpec)                                \
    [[maybe_unused]] static const bool qorFieldTrialRegistered = \
        ::field::TrialRegistry::GetSingleton().add(makeSpec())
