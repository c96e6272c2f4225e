// server-gone: the server goes away in the middle of a game; every agent must notice, say
// "Simulation Finished!" and exit with 0 within 2 seconds. Odd runs let the server quit on the
// trainer's (killsim), even runs kill it outright (SIGKILL), as a crash would.
#include "field/lib/TrainerCommands.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kExitBar = 2.0;

void body(TrialRun& run) {
    const std::vector<PlayerSpec> players{{kLeftTeam, 1}, {kRightTeam, 1}, {kLeftTeam, 2}, {kRightTeam, 2}};
    if (!run.join(players))
        return;
    run.monitor().setPlayMode("PlayOn");
    // In the middle of a game: play on, the clock running, every robot on the field.
    const auto playing = [&players](const GroundTruth& t) {
        return t.playModeName == "PlayOn" && t.gameTime >= 2.0 && t.introducedRobots() == players.size();
    };
    if (!run.monitor().waitFor(playing, std::chrono::seconds(10))) {
        run.result().fail("the game does not run: the monitor shows " + run.monitor().latest().playModeName +
                          " at " + std::to_string(run.monitor().latest().gameTime) + " s");
        return;
    }
    if (!run.checkAgentsRunning())
        return;

    const bool crash = run.index() % 2 == 1;
    run.result().note(crash ? "the server is killed (SIGKILL)"
                            : "the server quits on the trainer's (killsim)");
    const auto gone = ChildProcess::Clock::now();
    if (crash)
        run.server().kill();
    else
        run.monitor().send(TrainerCommands::killSimulation());

    for (AgentSquad::Member& member : run.squad().members()) {
        const std::string name = AgentSquad::name(member.player);
        const std::optional<ChildProcess::Exit> exit = member.process->wait(std::chrono::seconds(5));
        if (!exit) {
            run.result().fail(name + " still runs 5 s after the server went away");
            continue;
        }
        const double seconds = std::chrono::duration<double>(exit->when - gone).count();
        run.result().add("exit time after the server went away", seconds);
        if (!exit->exited || exit->code != 0)
            run.result().fail(name + " " + exit->describe() + ": " + AgentSquad::lastErrorLine(member));
        if (member.process->output().find("Simulation Finished!") == std::string::npos)
            run.result().fail(name + " did not say \"Simulation Finished!\"");
    }
    // The ground truth of the server's end: its monitor stream has ended too.
    if (!run.monitor().waitEnded(std::chrono::seconds(3)))
        run.result().fail("the monitor stream still runs: the server did not go away");
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "server-gone";
    spec.summary =
        "the server goes away mid-game: every agent says Simulation Finished! and exits 0 within 2 s";
    spec.inCi = true;
    spec.runs = 2;
    spec.needsOwnServer = true;
    spec.figures = {FigureDef{"exit time after the server went away",
                              "s",
                              Better::Lower,
                              2,
                              {Bar{Bar::Of::Worst, kExitBar, true}}}};
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
