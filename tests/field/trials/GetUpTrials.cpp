// get-up-back, get-up-front, get-up-left, get-up-right: the trial agent stands, is brought down by a
// fall record of the shipped keyframes (the controlled fall to the back "LFTL", the one to the front
// "LFTLP", or the goalkeeper's dive to a side), and the balance watch must get it up again: standing
// (torso within 30 degrees of vertical, at least 0.3 m up, for a whole second) within 10 s of landing,
// in at least 9 of 10 runs. The figure is the time from landing to the start of that second. The game
// is on (PlayOn) from before the fall, as in a match. get-up-back-fold-late and -fold-arm-late play
// the back rise with joints held still for the first cycles of its fold (the trial agent's --stall)
// and allow 20 s, time for a rise or two more after one that gives up. get-up-back-swing-late holds
// the hips still in the first cycles of the first rise's swing and allows the 8 s of a game.
#include <string>
#include <vector>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

/** Seconds after joining at which the trial agent brings itself down; it stands by then. */
const char* const kDownAt = "6";
constexpr double kGetUpLimit = 10.0;

struct Way {
    const char* name;
    const char* how;
    std::vector<std::string> options;
    /** Seconds after landing within which it must stand. */
    double limit = kGetUpLimit;
};

TrialSpec makeSpec(const Way& way) {
    TrialSpec spec;
    spec.name = std::string("get-up-") + way.name;
    const double limit = way.limit;
    const std::string within = std::to_string(static_cast<int>(limit)) + " s";
    spec.summary = std::string("brought down ") + way.how + ", the robot stands again within " + within;
    spec.runs = 10;
    spec.needsOwnServer = true;
    spec.requiredPassRatio = 0.9;
    spec.figures = {FigureDef{"get-up time", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, limit, true}}}};
    const std::vector<std::string> options = way.options;
    spec.body = [options, limit, within](TrialRun& run) {
        FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY, options);
        if (!player.waitStanding(20.0))
            return;
        // Robots fall and get up in play, where the server freezes a robot's arm and leg joints for a
        // second whenever a lower arm touches a thigh; before the kick-off it lets that pass.
        run.monitor().setPlayMode("PlayOn");
        if (!player.waitDown(15.0))
            return;
        // Let it land before the clock starts: the time counts from lying on the ground.
        run.sleep(0.5);
        const std::optional<RobotTruth> landed = player.robot();
        if (landed)
            run.result().note(std::string("landed ") + lyingName(lyingOn(*landed)));
        const std::optional<double> upAfter = player.waitStandingAgain(limit);
        if (!upAfter) {
            run.result().fail("not standing again within " + within + " of landing");
            return;
        }
        run.result().add("get-up time", *upAfter + 0.5);
    };
    return spec;
}

const Way kWays[] = {
    {"back", "by the fall to the back", {"--play", "LFTL", "--play-at", kDownAt}},
    // The back rise with its fold a cycle late, as the body's timing sometimes is in games: the
    // robot then sits leaning back 8-12 degrees at the end of the hold. With the right arm two cycles
    // late instead, the legs wait for it and the torso falls back early in the hold.
    {"back-fold-late", "by the fall to the back, the rise's fold a cycle late",
     {"--play", "LFTL", "--play-at", kDownAt, "--stall", "houqi_lv_sumo:1"}, 20.0},
    {"back-fold-arm-late", "by the fall to the back, the right arm two cycles late into the rise's fold",
     {"--play", "LFTL", "--play-at", kDownAt, "--stall", "houqi_lv_sumo:2:raj1"}, 20.0},
    // The rise's swing with the hips two cycles late, once: the legs swing down short of where they
    // should, the fold runs ahead of the arms and a lower arm meets a thigh, which the server freezes
    // for a second with the torso sitting some 30 degrees back, as in games. The next rise goes as
    // usual. The robot must stand within the 8 s a game allows after a fall.
    {"back-swing-late", "by the fall to the back, the rise's hip swing two cycles late once",
     {"--play", "LFTL", "--play-at", kDownAt, "--stall", "houqi_lv_swing:2:rlj3,llj3", "--stall-plays", "1"}, 8.0},
    {"front", "by the fall to the front", {"--play", "LFTLP", "--play-at", kDownAt}},
    {"left", "by the dive to the left", {"--drop", "left", "--drop-at", kDownAt, "--hold", "0.5"}},
    {"right", "by the dive to the right", {"--drop", "right", "--drop-at", kDownAt, "--hold", "0.5"}},
};

[[maybe_unused]] const bool kRegistered = [] {
    for (const Way& way : kWays)
        TrialRegistry::GetSingleton().add(makeSpec(way));
    return true;
}();

}  // namespace
}  // namespace field
