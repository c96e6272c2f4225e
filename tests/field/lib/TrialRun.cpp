/*
 * Carries one run from an empty field to its replayed logs. The run borrows the spec, settings,
 * server, workspace and result by reference, so they must outlive it; it owns only the monitor
 * client and the squad, each made on first use. A body would call prepareField() before join(),
 * because prepareField() refuses a field with robots on it. Failed steps are written into the
 * shared result and also returned as false, so the caller can stop early.
 */
#include "field/lib/TrialRun.h"

#include <iostream>
#include <mutex>
#include <sstream>

#include "field/lib/Interruption.h"

namespace field {

namespace {

// One lock for the whole program, so that lines logged by runs on different threads do not mix.
std::mutex gOutputMutex;

}  // namespace

Side sideOfTeam(const GroundTruth& truth, const std::string& team) {
    if (truth.teamLeft == team)
        return Side::Left;
    if (truth.teamRight == team)
        return Side::Right;
    return Side::None;
}

TrialRun::TrialRun(const TrialSpec& spec, int index, const RunnerSettings& settings, ServerProcess& server,
                   AgentWorkspace& workspace, RunResult& result)
    : mSpec(spec),
      mIndex(index),
      mSettings(settings),
      mServer(server),
      mWorkspace(workspace),
      mResult(result) {}

TrialRun::~TrialRun() {
    // Agents first: they end with their links; then the monitor.
    mSquad.reset();
    mMonitor.reset();
}

MonitorClient& TrialRun::monitor() {
    if (!mMonitor)
        mMonitor = std::make_unique<MonitorClient>(address().host, address().monitorPort);
    return *mMonitor;
}

// A reference taken from monitor() earlier dangles after this; call monitor() again for a new
// connection.
void TrialRun::closeMonitor() {
    mMonitor.reset();
}

AgentSquad& TrialRun::squad() {
    if (!mSquad)
        mSquad = std::make_unique<AgentSquad>(mSettings.agentBinary, mWorkspace, address());
    return *mSquad;
}

void TrialRun::log(const std::string& text) const {
    const std::lock_guard<std::mutex> lock(gOutputMutex);
    std::cout << "[" << mSpec.name << " #" << (mIndex + 1) << "] " << text << std::endl;
}

void TrialRun::sleep(double seconds) const {
    // The cast drops fractions of a millisecond: 0.0015 s sleeps 1 ms.
    sleepFor(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0)));
}

bool TrialRun::prepareField() {
    // The condition accepts whatever comes, so this waits only for a first scene, at most 5 s.
    // Without one there is nothing to judge the field by.
    const std::optional<GroundTruth> truth =
        monitor().waitFor([](const GroundTruth&) { return true; }, std::chrono::seconds(5));
    if (!truth) {
        mResult.fail("the monitor on " + address().text() + " shows no scene: " + monitor().endReason());
        return false;
    }
    if (!truth->robots.empty()) {
        mResult.fail("the server holds " + std::to_string(truth->robots.size()) +
                     " robots already; the trial needs an empty field");
        return false;
    }
    // The team names tell whether the sides are still open. kLeftTeam on the left passes with the
    // right side empty or held by kRightTeam; kRightTeam alone on the left is refused, since the
    // trials' left team would then not get its side.
    const bool freshTeams = truth->teamLeft.empty() && truth->teamRight.empty();
    const bool ourTeams =
        truth->teamLeft == kLeftTeam && (truth->teamRight.empty() || truth->teamRight == kRightTeam);
    if (!freshTeams && !ourTeams) {
        mResult.fail("the server has seen the teams \"" + truth->teamLeft + "\" and \"" + truth->teamRight +
                     "\"; the trials need a server that has seen none (or only theirs)");
        return false;
    }
    if (truth->playModeName != "BeforeKickOff") {
        monitor().setPlayMode("BeforeKickOff");
        // Sending the mode does not show that the server took it, so the run waits until the
        // monitor reports it.
        if (!monitor().waitFor([](const GroundTruth& t) { return t.playModeName == "BeforeKickOff"; },
                               std::chrono::seconds(5))) {
            mResult.fail("the server does not go to BeforeKickOff");
            return false;
        }
    }
    return true;
}

bool TrialRun::join(const std::vector<PlayerSpec>& players, std::chrono::seconds timeout) {
    squad().launchAll(players);
    // The side is looked up anew in each message, because a team has no side until its name shows
    // in the truth. All players must be present in the same message; one that appears and vanishes
    // again does not count.
    const auto onField = [&players](const GroundTruth& t) {
        for (const PlayerSpec& player : players) {
            const Side side = sideOfTeam(t, player.team);
            if (side == Side::None || !t.robot(side, player.unum))
                return false;
        }
        return true;
    };
    if (monitor().waitFor(onField, timeout))
        return true;
    const GroundTruth truth = monitor().latest();
    std::ostringstream missing;
    // The same test as onField, now against the latest truth, to name the players that are missing
    // rather than only report a timeout.
    for (const PlayerSpec& player : players) {
        const Side side = sideOfTeam(truth, player.team);
        if (side == Side::None || !truth.robot(side, player.unum))
            missing << ' ' << AgentSquad::name(player);
    }
    mResult.fail("not on the field " + std::to_string(timeout.count()) +
                 " s after the last start:" + missing.str());
    // Adds a failure for each agent that has ended, which tells a crashed agent from one that is
    // merely late.
    checkAgentsRunning();
    return false;
}

bool TrialRun::checkAgentsRunning() {
    const std::vector<std::string> ended = squad().endedAgents();
    for (const std::string& line : ended)
        mResult.fail("agent " + line);
    return ended.empty();
}

// Makes one request per squad member, with the output file named after the agent so that the
// replays do not overwrite each other. The runner's own binary does the replaying. Without squad
// members the request list is empty.
std::vector<std::vector<EstimateSample>> TrialRun::replayEstimates() {
    std::vector<ReplayRequest> requests;
    for (const AgentSquad::Member& member : squad().members()) {
        ReplayRequest request;
        request.logPath = squad().messageLogPath(member);
        request.team = member.player.team;
        request.unum = member.player.unum;
        request.host = address().host;
        request.formationPath = mWorkspace.formationPath();
        request.outputPath = mWorkspace.path(AgentSquad::name(member.player) + ".estimates");
        requests.push_back(request);
    }
    return EstimateReplay::replayAll(mSettings.runnerBinary, requests);
}

}  // namespace field
