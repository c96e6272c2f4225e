// full-team: a full start-up of 11 players a side, joined about a second apart, beams every player to
// its place and plays 30 s without a crash. On the way it measures the server's pace (game seconds
// per wall second) with 2, 8 and 22 agents connected.
#include <chrono>

#include "field/lib/FormationChecks.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kPlayersASide = 11;
constexpr double kPaceSeconds = 10.0;
constexpr double kPlaySeconds = 30.0;

/** Waits until the monitor shows the play mode; fails the run (false) when it does not come. */
bool enterPlayMode(TrialRun& run, const std::string& mode) {
    run.monitor().setPlayMode(mode);
    if (run.monitor().waitFor([&mode](const GroundTruth& t) { return t.playModeName == mode; },
                              std::chrono::seconds(5)))
        return true;
    run.result().fail("the server does not go to " + mode);
    return false;
}

/** Game seconds per wall second over the time given, in PlayOn (the game clock stands before kick-off). */
bool measurePace(TrialRun& run, double seconds, const std::string& qualifier) {
    if (!enterPlayMode(run, "PlayOn"))
        return false;
    const std::optional<GroundTruth> first = run.monitor().waitMessages(1, std::chrono::seconds(5));
    const auto start = std::chrono::steady_clock::now();
    run.sleep(seconds);
    const std::optional<GroundTruth> last = run.monitor().waitMessages(1, std::chrono::seconds(5));
    const auto end = std::chrono::steady_clock::now();
    if (!first || !last) {
        run.result().fail("the monitor stream stalls");
        return false;
    }
    run.result().add("server pace", qualifier,
                     (last->gameTime - first->gameTime) / std::chrono::duration<double>(end - start).count());
    return true;
}

void body(TrialRun& run) {
    std::vector<PlayerSpec> players;
    for (int unum = 1; unum <= kPlayersASide; ++unum) {
        players.push_back({kLeftTeam, unum});
        players.push_back({kRightTeam, unum});
    }
    std::size_t joined = 0;
    for (const std::size_t stage : {std::size_t{2}, std::size_t{8}, players.size()}) {
        const std::vector<PlayerSpec> next(players.begin() + static_cast<std::ptrdiff_t>(joined),
                                           players.begin() + static_cast<std::ptrdiff_t>(stage));
        // New players beam only before the kick-off.
        if (joined > 0 && !enterPlayMode(run, "BeforeKickOff"))
            return;
        if (!run.join(next, std::chrono::seconds(20)))
            return;
        joined = stage;
        run.sleep(2.0);
        if (stage < players.size() && !measurePace(run, kPaceSeconds, std::to_string(stage) + " agents"))
            return;
    }
    checkBeamPlaces(run, players, run.monitor().latest());
    run.log("all " + std::to_string(players.size()) + " players on the field; playing " +
            std::to_string(static_cast<int>(kPlaySeconds)) + " s");
    if (!measurePace(run, kPlaySeconds, std::to_string(players.size()) + " agents"))
        return;
    run.checkAgentsRunning();
    const GroundTruth truth = run.monitor().latest();
    if (truth.introducedRobots() != players.size())
        run.result().fail("the monitor shows " + std::to_string(truth.introducedRobots()) + " of " +
                          std::to_string(players.size()) + " robots after the game");
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "full-team";
    spec.summary =
        "11 a side join a second apart, beam, play 30 s without a crash; pace with 2, 8, 22 agents";
    spec.runs = 1;
    spec.figures = beamFigures();
    spec.figures.push_back(FigureDef{"server pace", "game s / wall s", Better::Higher, 3, {}});
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
