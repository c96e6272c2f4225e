#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "BenchSupport.h"
#include "core/action/Action.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "soccer/Player.h"

namespace {

/** A field player whose PlayOn is the attacker's play: dribble toward the goal, shoot when near. */
class FieldPlayer : public soccer::Player {
public:
    ActionPtr playPlayOn() override { return dribble(); }
#define QOR_BENCH_IDLE(name) \
    ActionPtr name() override { return ActionPtr(); }
    QOR_BENCH_IDLE(playBeforeKickOff)
    QOR_BENCH_IDLE(playOurKickOff)
    QOR_BENCH_IDLE(playOppKickOff)
    QOR_BENCH_IDLE(playOurKickIn)
    QOR_BENCH_IDLE(playOppKickIn)
    QOR_BENCH_IDLE(playOurCornerKick)
    QOR_BENCH_IDLE(playOppCornerKick)
    QOR_BENCH_IDLE(playOurGoalKick)
    QOR_BENCH_IDLE(playOppGoalKick)
    QOR_BENCH_IDLE(playOurOffSide)
    QOR_BENCH_IDLE(playOppOffSide)
    QOR_BENCH_IDLE(playGameOver)
    QOR_BENCH_IDLE(playOurGoal)
    QOR_BENCH_IDLE(playOppGoal)
    QOR_BENCH_IDLE(playOurFreeKick)
    QOR_BENCH_IDLE(playOppFreeKick)
#undef QOR_BENCH_IDLE
};

/**
 * One think cycle of a field player in PlayOn, with the command text the act loop sends: the ball
 * 3 m ahead, five teammates and five opponents known, the vision of a recorded message (head
 * control runs), the walk toward the ball planned around the players. The world model's state is
 * set directly, so the cycle measured is the player's own; a perception one cycle later is pushed
 * each time, so the walk plans its steps as time goes on.
 */
void BM_FieldPlayerThinkInPlayOn(benchmark::State& state) {
    const std::string text = bench::sampleLine("left-startup.txt");
    if (text.empty() || text.find("(See ") == std::string::npos || !bench::naoIsCurrent()) {
        state.SkipWithError("no recorded server messages or no Nao model");
        return;
    }
    core::WorldModel* worldModel = nullptr;
    FieldPlayer* player = nullptr;
    bench::quietly([&] {
        configuration::Configuration::GetSingleton();
        worldModel = &core::WorldModel::GetSingleton();
        player = new FieldPlayer;
    });
    const std::unique_ptr<FieldPlayer> owner(player);
    const perception::Perception parsed(text);
    core::WorldModel& wm = *worldModel;
    wm.mMyPos = math::Vector3f(-2, 0.5f, 0);
    wm.mMyVisionPos = math::Vector3f(-2, 0.5f, 0.5f);
    wm.mMyBodyDirection = 10;
    wm.mBallPos = math::Vector3f(1, 0.5f, 0.042f);
    wm.mBallStopPos = wm.mBallPos;
    for (unsigned n = 1; n <= 5; ++n) {
        wm.mTeammates[n] = math::Vector3f(-6.0f + n, -3.0f + n, 0);
        wm.mOpponents[n] = math::Vector3f(2.0f + n, 3.0f - n * 1.2f, 0);
    }
    float now = 10;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>(parsed);
        now += 0.02f;
        p->mTime.mNow = now;
        p->mGameState.mGameTime = now;
        p->mGameState.mPlayMode = serversetting::PlayOn;
        wm.mPerceptions.push_back(p);
        if (wm.mPerceptions.size() > core::WorldModel::max_perception_size)
            wm.mPerceptions.pop_front();
        const boost::shared_ptr<action::Action> action = player->think();
        const std::string command = action->command();
        bytes += command.size();
        benchmark::DoNotOptimize(command.data());
    }
    state.counters["command_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FieldPlayerThinkInPlayOn);

}  // namespace
