// The goalkeeper's reading of a shot in one think cycle: the vote on the ball behind the goal line,
// the vote on the ball coming into reach and the side of the dive, each predicting the ball 65
// cycles ahead. A shot at the keeper's left runs in place: the game time and the ball move one
// cycle per iteration, so no perception is built in the loop.

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/SavePrediction.h"

namespace {

void BM_GoalKeeperShotReading(benchmark::State& state) {
    if (!bench::naoIsCurrent()) {
        state.SkipWithError("no Nao model");
        return;
    }
    core::WorldModel* wm = nullptr;
    bench::quietly([&] { wm = &core::WorldModel::GetSingleton(); });
    const auto& nao = dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
    const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>();
    p->mTime.mNow = wm->newest().mTime.mNow + 1;
    wm->mPerceptions.push_back(p);
    // The keeper in its goal facing the field; the ball from x = -6 toward its left.
    wm->mBoneTrans[nao.getBoneId(robot::humanoid::Humanoid::BODY)] =
        math::TransMatrix<float>(math::TransMatrix<float>::rotZ(-90.0f), math::Vector3f(-8.5f, 0, 0.35f));
    wm->mMyPos = math::Vector3f(-8.5f, 0, 0);
    wm->mMyBodyDirection = 0;
    wm->mBallVel = math::Vector3f(-4, 0, 0);
    const float footLength = nao.getFootSize()[1];
    soccer::SavePrediction prediction;
    const float start = p->mTime.mNow;
    int cycle = 0;
    int dives = 0;
    for (auto _ : state) {
        p->mTime.mNow += 0.02f;
        if (p->mTime.mNow > start + 10000.0f)
            p->mTime.mNow = start;
        cycle = (cycle + 1) % 30;
        wm->mBallPos = math::Vector3f(-6.0f - 0.08f * static_cast<float>(cycle), 0.5f, 0.042f);
        const bool in = prediction.isBallWillInAfterNSteps(*wm, 65);
        const task::Direction side = prediction.calFallDirection(*wm, 65, footLength);
        dives += side == task::DIR_LEFT ? 1 : 0;
        benchmark::DoNotOptimize(in);
    }
    state.counters["left dives"] = benchmark::Counter(static_cast<double>(dives), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GoalKeeperShotReading);

}  // namespace
