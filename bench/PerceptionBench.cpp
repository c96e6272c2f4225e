#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/action/JointAction.h"
#include "core/perception/Perception.h"
#include "robot/humanoid/Nao.h"

namespace {

/** Makes the Nao the current robot model, once for every benchmark here; false when it cannot be built. */
bool naoIsCurrent() {
    static const bool ready = [] {
        if (robot::Robot::mTheRobot)
            return dynamic_cast<robot::humanoid::Nao*>(robot::Robot::mTheRobot) != nullptr;
        std::ostringstream quiet;
        std::streambuf* const saved = std::cout.rdbuf(quiet.rdbuf());
        try {
            robot::Robot::mTheRobot = new robot::humanoid::Nao();
        } catch (...) {
        }
        std::cout.rdbuf(saved);
        return robot::Robot::mTheRobot != nullptr;
    }();
    return ready;
}

/** Line n (from 1) of a recorded message file; empty when absent. */
std::string recordedMessage(const char* file, int n) {
    std::ifstream in(std::string(QOR_SERVER_SAMPLES_DIR) + file);
    std::string line;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
    }
    return line;
}

/** One full message with vision parsed into a perception, as the sense thread does once a cycle. */
void BM_PerceptionFromFirstBeamMessage(benchmark::State& state) {
    const std::string text = recordedMessage("left-beam.txt", 1);
    if (text.empty() || !naoIsCurrent()) {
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
    const std::string text = recordedMessage("left-beam.txt", 2);
    if (text.empty() || text.find("(See ") != std::string::npos || !naoIsCurrent()) {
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
    if (!naoIsCurrent()) {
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
