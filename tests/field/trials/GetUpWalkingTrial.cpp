// get-up-walking: the trial agent walks forward at full speed in PlayOn, as the player walks (the
// balance watch asked first every cycle), and stumbles 2.5 s into the walk (--trip-after: both hips
// and ankles bend forward for a moment on top of the walk), so that it falls forward with its legs
// in the walk's posture, as robots fall in games. The game's bar: standing again (torso within 30
// degrees of vertical and at least 0.3 m up, for a whole second) within 8 s of the torso tilting
// beyond 60 degrees, in at least 9 of 10 runs. Measured besides: how long after going down the first
// get-up record began (the balance watch's detection), read from the agent's report lines.
// get-up-walking-back: the same with the stumble bending hips and ankles backward (--trip-toward
// back), so that the robot falls onto its back out of the walk, as robots in games fall backward or
// sideways after running into another robot.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr double kGetUpLimit = 8.0;
/** How long a run waits for standing after the fall: long enough to time slow get-ups too. */
constexpr double kWaitLimit = 20.0;

/**
 * Game time of the first get-up record the agent reports playing after its trip ("[fall-trial] TIME
 * state N plays RECORD game GAMETIME" with a front or back get-up record); none when it reports none.
 */
std::optional<double> firstGetUpGameTime(const std::vector<std::string>& lines) {
    bool tripped = false;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string tag, time, kind;
        words >> tag >> time >> kind;
        if (kind == "trip")
            tripped = true;
        if (!tripped || kind != "state")
            continue;
        std::string state, plays, record, game;
        double gameTime = 0;
        if (words >> state >> plays >> record >> game >> gameTime &&
            (record.rfind("qianqi_", 0) == 0 || record.rfind("houqi_", 0) == 0 || record.rfind("pushup_", 0) == 0))
            return gameTime;
    }
    return std::nullopt;
}

void body(TrialRun& run, const std::string& toward) {
    FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY,
                           {"--walk", "-1", "0", "0", "--pause", "1", "--trip-after", "2.5", "--trip-toward", toward,
                            "--give-up", "40"});
    if (!player.waitStanding(20.0))
        return;
    run.monitor().setPlayMode("PlayOn");
    if (!player.waitDown(15.0))
        return;
    const double downAt = run.monitor().latest().gameTime;
    if (const std::optional<RobotTruth> falling = player.robot())
        run.result().note(std::string("falling ") + lyingName(lyingOn(*falling)));
    const std::optional<double> upAfter = player.waitStandingAgain(kWaitLimit);
    RunResult& result = run.result();
    if (const std::optional<double> getUpAt = firstGetUpGameTime(player.reportLines()))
        result.add("get-up start after going down", *getUpAt - downAt);
    if (!upAfter) {
        result.fail("not standing again within 20 s of going down");
        return;
    }
    // A run that stands later than the bar misses it, and so fails.
    result.add("time to stand again", *upAfter);
}

TrialSpec makeSpec(const std::string& toward) {
    TrialSpec spec;
    spec.name = toward == "forward" ? "get-up-walking" : "get-up-walking-" + toward;
    spec.summary = "tripped " + toward +
                   " while walking at full speed, the robot stands again within 8 s of going down";
    spec.runs = 10;
    spec.needsOwnServer = true;
    spec.requiredPassRatio = 0.9;
    spec.figures = {
        FigureDef{"time to stand again", "s", Better::Lower, 2, {Bar{Bar::Of::Median, kGetUpLimit, true}}},
        FigureDef{"get-up start after going down", "s", Better::Lower, 2, {}},
    };
    spec.body = [toward](TrialRun& run) { body(run, toward); };
    return spec;
}

[[maybe_unused]] const bool registered = [] {
    TrialRegistry::GetSingleton().add(makeSpec("forward"));
    TrialRegistry::GetSingleton().add(makeSpec("back"));
    return true;
}();

}  // namespace
}  // namespace field
