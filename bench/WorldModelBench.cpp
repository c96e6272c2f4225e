#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "core/perception/GameState.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"

namespace {

using PerceptionPtr = boost::shared_ptr<perception::Perception>;

/**
 * The messages with a vision (flags, the ball and a player) of the recording in which the robot
 * stands still after its beam, parsed with the left side's names; empty when the file is absent.
 */
std::vector<perception::Perception> visionMessages() {
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    std::vector<perception::Perception> messages;
    for (const std::string& line : bench::sampleLines("left-beam.txt")) {
        perception::Perception p(line);
        if (p.mVision)
            messages.push_back(std::move(p));
    }
    return messages;
}

/**
 * One full world-model update of a vision message with the Nao: history and joint rates,
 * localisation from the flags, forward kinematics, body angles, feet and ground frame, the
 * ball filter with its intercept and stop point, the players. The recorded messages are fed in
 * turn with times 0.06 s apart; batches of perceptions are made ready outside the timing.
 */
void BM_WorldModelUpdateVisionMessage(benchmark::State& state) {
    if (!bench::naoIsCurrent()) {
        state.SkipWithError("the server's Nao scene is not installed");
        return;
    }
    const std::vector<perception::Perception> messages = visionMessages();
    if (messages.empty()) {
        state.SkipWithError("no recorded server messages");
        return;
    }
    core::WorldModel& wm =
        bench::quietly([]() -> core::WorldModel& { return core::WorldModel::GetSingleton(); });

    constexpr std::size_t kBatch = 1000;
    std::vector<PerceptionPtr> batch;
    batch.reserve(kBatch);
    std::size_t next = 0, message = 0;
    float time = wm.newest().mTime.mNow;
    const auto refill = [&] {
        batch.clear();
        for (std::size_t i = 0; i < kBatch; ++i) {
            const PerceptionPtr p = boost::make_shared<perception::Perception>(messages[message]);
            message = (message + 1) % messages.size();
            p->mTime.mNow = time += 0.06f;
            batch.push_back(p);
        }
        next = 0;
    };
    refill();
    bool accepted = true;
    for (auto _ : state) {
        if (next == batch.size()) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        accepted &= wm.update(batch[next++]);
    }
    if (!accepted)
        state.SkipWithError("the world model refused a perception");
    benchmark::DoNotOptimize(wm.mMyPos);
}
BENCHMARK(BM_WorldModelUpdateVisionMessage);

}  // namespace
