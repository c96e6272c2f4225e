#include <benchmark/benchmark.h>

#include <string>

#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "core/action/Action.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/TeamPlayer.h"

namespace {

/**
 * One whole think cycle as the think loop runs it: the world model's update with a parsed real
 * message with vision, the player's think, and the command text the act loop sends for it. The
 * message is parsed once; each cycle takes a copy with a time one cycle later, since the world
 * model accepts only newer perceptions.
 */
void BM_ThinkCycleFirstStartupMessage(benchmark::State& state) {
    // The very first message of a match, with vision.
    const std::string text = bench::sampleLine("left-startup.txt");
    if (text.empty() || text.find("(See ") == std::string::npos || !bench::naoIsCurrent()) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    soccer::TeamPlayer* player = nullptr;
    core::WorldModel* worldModel = nullptr;
    bench::quietly([&] {
        try {
            configuration::Configuration::GetSingleton();
            player = &soccer::TeamPlayer::GetSingleton();
            worldModel = &core::WorldModel::GetSingleton();
        } catch (...) {
        }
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
