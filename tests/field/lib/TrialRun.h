#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/AgentSquad.h"
#include "field/lib/AgentWorkspace.h"
#include "field/lib/EstimateReplay.h"
#include "field/lib/FormationPlaces.h"
#include "field/lib/MonitorClient.h"
#include "field/lib/RunResult.h"
#include "field/lib/ServerProcess.h"
#include "field/lib/Trial.h"

namespace field {

/** What the runner knows for every run: the programs, the project and the formation's places. */
struct RunnerSettings {
    std::string agentBinary;
    std::string runnerBinary;  // itself: the replay child
    std::string projectRoot;
    const FormationPlaces* places = nullptr;
};

/** The team names of the trials: the first team to join plays on the left. */
inline const std::string kLeftTeam = "QorA";
inline const std::string kRightTeam = "QorB";

/**
 * One run of one trial: what its body works with. The server is the run's own (or the user's, which
 * it must leave as it found it); the monitor client and the squad of agents are made on first use and
 * ended with the run, before the server goes. The result collects figures and failed checks.
 * Used by the run's thread only.
 */
class TrialRun {
public:
    TrialRun(const TrialSpec& spec, int index, const RunnerSettings& settings, ServerProcess& server,
             AgentWorkspace& workspace, RunResult& result);
    ~TrialRun();

    TrialRun(const TrialRun&) = delete;
    TrialRun& operator=(const TrialRun&) = delete;

    const TrialSpec& spec() const { return mSpec; }
    int index() const { return mIndex; }
    const RunnerSettings& settings() const { return mSettings; }
    const FormationPlaces& places() const { return *mSettings.places; }
    ServerProcess& server() { return mServer; }
    const ServerAddress& address() const { return mServer.address(); }
    AgentWorkspace& workspace() { return mWorkspace; }
    RunResult& result() { return mResult; }

    /** The monitor on the run's server, connected on first use (throws when it does not answer). */
    MonitorClient& monitor();
    /** The run's agents. */
    AgentSquad& squad();
    /** Ends the monitor connection now (a later monitor() connects anew). */
    void closeMonitor();

    /** A progress line on standard output: "[trial #run] text". */
    void log(const std::string& text) const;
    /** Sleeps, throwing Interrupted on a stop. */
    void sleep(double seconds) const;

    /**
     * Brings the server to a fresh before-kick-off state when the run plays on a server it did not
     * start (the user's): play mode BeforeKickOff. Fails the run (false) when robots are on the
     * field already, or when the server has seen teams other than the trials' in another order.
     */
    bool prepareField();

    /**
     * Starts the players about a second apart and waits until each is on the field with its number
     * (true), or fails the run saying who is missing (false) after the timeout.
     */
    bool join(const std::vector<PlayerSpec>& players,
              std::chrono::seconds timeout = std::chrono::seconds(15));

    /** Fails the run for every agent that has ended (a crash, or it could not join); true when none has. */
    bool checkAgentsRunning();

    /**
     * The agents' own estimates, cycle by cycle: every squad member's message log replayed through
     * the world model (the agents must have ended, so their logs are complete). In squad order.
     */
    std::vector<std::vector<EstimateSample>> replayEstimates();

private:
    const TrialSpec& mSpec;
    int mIndex;
    const RunnerSettings& mSettings;
    ServerProcess& mServer;
    AgentWorkspace& mWorkspace;
    RunResult& mResult;
    std::unique_ptr<AgentSquad> mSquad;
    std::unique_ptr<MonitorClient> mMonitor;
};

/** The side a team plays on, by the team names the monitor shows. */
Side sideOfTeam(const GroundTruth& truth, const std::string& team);

}  // namespace field
