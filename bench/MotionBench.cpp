// The motion work of one think cycle: the keyframe player's cycle on the shipped data, and head
// control on a real vision. The game time moves one cycle per iteration in place, so no
// perception is built in the loop.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "controller/FixedAngleTrace.h"
#include "core/action/Action.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "task/CameraMotion.h"

namespace {

/** The world model with a newest perception parsed from a recorded message; null when none. */
core::WorldModel* worldModelWithSample(int line) {
    const std::string text = bench::sampleLine("left-startup.txt", line);
    if (text.empty() || !bench::naoIsCurrent())
        return nullptr;
    core::WorldModel* wm = nullptr;
    bench::quietly([&] { wm = &core::WorldModel::GetSingleton(); });
    const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>(text);
    p->mTime.mNow = wm->newest().mTime.mNow + 1;
    wm->mPerceptions.push_back(p);
    wm->mPredictedPerception = *p;
    return wm;
}

/** The keyframe player on the project's data/, loaded once. */
controller::FixedAngleTrace& keyframes() {
    static controller::FixedAngleTrace& player = [] () -> controller::FixedAngleTrace& {
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(QOR_SOURCE_DIR);
        controller::FixedAngleTrace& p = controller::FixedAngleTrace::GetSingleton();
        std::filesystem::current_path(old);
        return p;
    }();
    return player;
}

// One cycle of standing: "squat" requested as the player does, replayed whenever its chain ends.
void BM_KeyframeControlCycle(benchmark::State& state) {
    core::WorldModel* wm = worldModelWithSample(1);
    if (!wm) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    controller::FixedAngleTrace& player = keyframes();
    perception::Perception& newest = *wm->mPerceptions.back();
    for (auto _ : state) {
        newest.mTime.mNow += 0.02f;
        const boost::shared_ptr<action::Action> action = player.controlPreferThan("squat", "*");
        benchmark::DoNotOptimize(action.get());
    }
}
BENCHMARK(BM_KeyframeControlCycle);

// One head-control cycle on the first message of a match, which sees flags and the ball.
void BM_HeadControlCycle(benchmark::State& state) {
    core::WorldModel* wm = worldModelWithSample(1);
    if (!wm || !wm->newest().mVision) {
        state.SkipWithError("no recorded vision or no Nao model");
        return;
    }
    perception::Perception& newest = *wm->mPerceptions.back();
    for (auto _ : state) {
        newest.mTime.mNow += 0.02f;
        task::CameraMotion camera(nullptr);
        const boost::shared_ptr<action::Action> action = camera.perform();
        benchmark::DoNotOptimize(action.get());
    }
}
BENCHMARK(BM_HeadControlCycle);

}  // namespace
