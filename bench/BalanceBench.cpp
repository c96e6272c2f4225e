// The balance watch's cycle as the player runs it every think cycle: standing (the six posture
// tests and nothing queued), and lying on the back while a get-up plays its keyframes. The game
// time moves one cycle per iteration in place, so no perception is built in the loop.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "controller/FixedAngleTrace.h"
#include "core/action/Action.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "task/KeepBalance.h"

namespace {

/**
 * The world model with the first recorded message of a match as its newest perception (every joint
 * perceived), its accelerometer reading replaced by acc; null without the recording or the Nao.
 */
perception::Perception* newestShowing(const math::Vector3f& acc) {
    const std::string text = bench::sampleLine("left-startup.txt", 1);
    if (text.empty() || !bench::naoIsCurrent())
        return nullptr;
    core::WorldModel* wm = nullptr;
    bench::quietly([&] { wm = &core::WorldModel::GetSingleton(); });
    const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>(text);
    p->mTime.mNow = wm->newest().mTime.mNow + 1;
    p->mAccelerometer.mAccs[0] = acc;
    p->mGyroRate.mRates[0] = math::Vector3f(0, 0, 0);
    wm->mPerceptions.push_back(p);
    wm->mPredictedPerception = *p;
    // The keyframe player on the project's data/.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(QOR_SOURCE_DIR);
    bench::quietly([] { controller::FixedAngleTrace::GetSingleton(); });
    std::filesystem::current_path(old);
    return p.get();
}

void watchCycles(benchmark::State& state, const math::Vector3f& acc) {
    perception::Perception* newest = newestShowing(acc);
    if (!newest) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    task::KeepBalance watch;
    watch.reset();
    const float start = newest->mTime.mNow;
    for (auto _ : state) {
        newest->mTime.mNow += 0.02f;
        // A float time stops advancing by 0.02 s once it is large: start over before that.
        if (newest->mTime.mNow > start + 10000.0f) {
            newest->mTime.mNow = start;
            watch.reset();
        }
        const boost::shared_ptr<action::Action> action = watch.perform();
        benchmark::DoNotOptimize(action.get());
    }
    state.counters["queued"] = static_cast<double>(watch.getSubTaskCount());
    state.counters["state"] = task::KeepBalance::mCurrentState;
}

void BM_BalanceWatchStanding(benchmark::State& state) {
    watchCycles(state, math::Vector3f(0, 0, 9.81f));
}
BENCHMARK(BM_BalanceWatchStanding);

// Lying on the back: get-ups are queued and play their keyframe chains, one after another.
void BM_BalanceWatchGettingUp(benchmark::State& state) {
    watchCycles(state, math::Vector3f(0, 9.81f, 0));
}
BENCHMARK(BM_BalanceWatchGettingUp);

}  // namespace
