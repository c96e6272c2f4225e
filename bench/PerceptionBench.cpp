#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/action/JointAction.h"
#include "core/perception/Perception.h"

namespace {

/** One full message with vision parsed into a perception, as the sense thread does once a cycle. */
void BM_PerceptionFromFirstBeamMessage(benchmark::State& state) {
    const std::string text = bench::sampleLine("left-beam.txt", 1);
    if (text.empty() || !bench::naoIsCurrent()) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    for (auto _ : state) {
        const perception::Perception perception(text);
        benchmark::DoNotOptimize(perception.mJointPerception.mJoints.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PerceptionFromFirstBeamMessage);

/** A message of the two cycles in three without vision. */
void BM_PerceptionFromMessageWithoutVision(benchmark::State& state) {
    const std::string text = bench::sampleLine("left-beam.txt", 2);
    if (text.empty() || text.find("(See ") != std::string::npos || !bench::naoIsCurrent()) {
        state.SkipWithError("no recorded message without vision or no Nao model");
        return;
    }
    for (auto _ : state) {
        const perception::Perception perception(text);
        benchmark::DoNotOptimize(perception.mJointPerception.mJoints.size());
    }
}
BENCHMARK(BM_PerceptionFromMessageWithoutVision);

/** The act thread's text of a whole-body joint command for the Nao. */
void BM_NaoJointActionCommand(benchmark::State& state) {
    if (!bench::naoIsCurrent()) {
        state.SkipWithError("no Nao model");
        return;
    }
    action::JointAction joints;
    joints.fill(-37.5f);
    joints.set4Search(0, 12.25f);
    joints.set4Search(1, -3.5f);
    for (auto _ : state) {
        const std::string text = joints.command();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_NaoJointActionCommand);

}  // namespace
