#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>

#include "core/action/Action.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "soccer/TeamPlayer.h"

namespace {

/** Runs f with standard output kept off the benchmark's report. */
template <class F>
void quietly(F f) {
    std::ostringstream quiet;
    std::streambuf* const saved = std::cout.rdbuf(quiet.rdbuf());
    try {
        f();
    } catch (...) {
    }
    std::cout.rdbuf(saved);
}

/** Makes the Nao the current robot model; false when it cannot be built. */
bool naoIsCurrent() {
    static const bool ready = [] {
        if (robot::Robot::mTheRobot)
            return dynamic_cast<robot::humanoid::Nao*>(robot::Robot::mTheRobot) != nullptr;
        quietly([] { robot::Robot::mTheRobot = new robot::humanoid::Nao(); });
        return robot::Robot::mTheRobot != nullptr;
    }();
    return ready;
}

/** The first recorded message: the very first one of a match, with vision. */
std::string firstStartupMessage() {
    std::ifstream in(std::string(QOR_SERVER_SAMPLES_DIR) + "left-startup.txt");
    std::string line;
    std::getline(in, line);
    return line;
}

/**
 * One whole think cycle as the think loop runs it: the world model's update with a parsed real
 * message with vision, the player's think, and the command text the act loop sends for it. The
 * message is parsed once; each cycle takes a copy with a time one cycle later, since the world
 * model accepts only newer perceptions.
 */
void BM_ThinkCycleFirstStartupMessage(benchmark::State& state) {
    const std::string text = firstStartupMessage();
    if (text.empty() || text.find("(See ") == std::string::npos || !naoIsCurrent()) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    soccer::TeamPlayer* player = nullptr;
    core::WorldModel* worldModel = nullptr;
    quietly([&] {
        configuration::Configuration::GetSingleton();
        player = &soccer::TeamPlayer::GetSingleton();
        worldModel = &core::WorldModel::GetSingleton();
    });
    if (!player || !worldModel) {
        state.SkipWithError("the player could not be built");
        return;
    }
    const perception::Perception parsed(text);
    float now = worldModel->newest().mTime.mNow;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const boost::shared_ptr<perception::Perception> perception =
            boost::make_shared<perception::Perception>(parsed);
        now += 0.02f;
        perception->mTime.mNow = now;
        if (!worldModel->update(perception)) {
            state.SkipWithError("the world model refused the perception");
            return;
        }
        const boost::shared_ptr<action::Action> action = player->think();
        const std::string command = action->command();
        bytes += command.size();
        benchmark::DoNotOptimize(command.data());
    }
    state.counters["command_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThinkCycleFirstStartupMessage);

}  // namespace
