#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "core/action/JointAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "task/Step.h"
#include "task/Walk.h"
#include "task/WalkSlow.h"

namespace {

/** The world model with the robot standing at (-6, 0) facing the opponent goal; null when it cannot be built. */
core::WorldModel* standingWorld() {
    core::WorldModel* wm = nullptr;
    bench::quietly([&] {
        try {
            configuration::Configuration::GetSingleton();
            wm = &core::WorldModel::GetSingleton();
        } catch (...) {
        }
    });
    if (wm) {
        wm->mMyPos = math::Vector3f(-6, 0, 0);
        wm->mMyVisionPos = math::Vector3f(-6, 0, 0.5f);
        wm->mMyBodyDirection = 0;
        wm->mBallPos = math::Vector3f(0, 0, 0.042f);
    }
    return wm;
}

/** Makes a perception one cycle after the newest the newest, as the think loop's update does. */
void nextCycle(core::WorldModel& wm) {
    const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>();
    p->mTime.mNow = wm.newest().mTime.mNow + 0.02f;
    wm.mPerceptions.push_back(p);
    if (wm.mPerceptions.size() > core::WorldModel::max_perception_size)
        wm.mPerceptions.pop_front();
}

/**
 * The walk's think cycles: each one the running key pose's leg inverse kinematics for both legs
 * and the next pose's as the via point, the joint speeds, and in every step's last pose the
 * planning of the next step (way search and step limits). The joints follow the speeds sent, as
 * the world model's prediction has them, so every solve starts from the present angles; the
 * robot itself does not move, so the walk keeps walking toward its target 4 m ahead. A second of
 * walking before the timing brings the joints from zero into the gait. Reports the 99th percentile
 * and the worst cycle as well as the mean (the worst includes the machine's own interruptions).
 */
template <class WalkKind>
void walkCycles(benchmark::State& state, const boost::shared_ptr<WalkKind>& walk) {
    core::WorldModel* wm = standingWorld();
    if (!bench::naoIsCurrent() || !wm) {
        state.SkipWithError("no Nao model or no world model");
        return;
    }
    task::Step::resetLimits();
    perception::JointPerception& joints = wm->mPredictedPerception.mJointPerception;
    joints.zero();
    const auto follow = [&](const boost::shared_ptr<action::Action>& action) {
        if (const auto* speeds = dynamic_cast<const action::JointAction*>(action.get()))
            joints.predict(*speeds, 0.02f);
    };
    for (int i = 0; i < 50; ++i) {
        nextCycle(*wm);
        follow(walk->perform());
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        nextCycle(*wm);
        const auto start = std::chrono::steady_clock::now();
        const boost::shared_ptr<action::Action> action = walk->perform();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        if (times.size() < times.capacity())
            times.push_back(took.count());
        follow(action);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["p99_us"] = times[times.size() * 99 / 100];
        state.counters["worst_us"] = times.back();
    }
}

void BM_WalkThinkCycle(benchmark::State& state) {
    walkCycles(state, boost::make_shared<task::Walk>(math::Vector2f(-2, 0), 0, false, false, false,
                                                     math::Vector3f(0.01f, 0.01f, 3), 0, false, false, nullptr));
}
BENCHMARK(BM_WalkThinkCycle);

void BM_WalkSlowThinkCycle(benchmark::State& state) {
    walkCycles(state, boost::make_shared<task::WalkSlow>(math::Vector2f(-2, 0), 0, false, nullptr));
}
BENCHMARK(BM_WalkSlowThinkCycle);

}  // namespace
