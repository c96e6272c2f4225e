// no-false-alarm: five minutes of the balance watch running every cycle while the trial agent first
// stands in "squat" (the join, then the first minute of PlayOn) and then walks as the player walks
// (the watch asked first every cycle) between random places of the own half, facing a random way at
// each and standing a moment there: starts, stops, turns. Every reaction of the watch (a fallen or
// falling posture confirmed, a fall or get-up played) is judged against the ground truth: one while
// the robot is truly upright is a false alarm. True falls (the walk's) are counted apart, with the
// reactions that answered them, and for each the time until the robot stood again (ground truth).
// Standing, the robot must not be down at all.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/TrialRun.h"
#include "field/lib/WatchReactions.h"

namespace field {
namespace {

/** Game time of standing in PlayOn before the walks; the walks go on until kEndGameTime. */
constexpr double kWalkFrom = 60.0;
/** Just short of the half's end at 300 s, where the referee would stop the game. */
constexpr double kEndGameTime = 299.0;
/** More places than four minutes of walking reach; walked to in turn, round and round. */
constexpr int kPlaces = 60;
/** The game may lag behind the clock on a loaded machine, but not by this much. */
constexpr std::chrono::seconds kWallLimit(400);
/** Seconds of game time between two monitor messages. */
constexpr double kMessageSeconds = 0.04;
/** Down, for the time to stand again: the torso's up axis this far from vertical, degrees. */
constexpr double kFallTilt = 60.0;
/** Standing again this soon after a fall is what a game asks for, seconds. */
constexpr double kQuickGetUp = 8.0;

/** One fall seen in the ground truth: when the torso went down and how long until it stood. */
struct FallToStand {
    double at = 0;
    double seconds = 0;
    bool stood = false;
};

/**
 * Every fall of the recording from the standing moment on (the torso tilting past kFallTilt from
 * standing) with the game time until the robot stood again; one that never stood counts to the
 * end of the recording.
 */
std::vector<FallToStand> fallsToStand(const std::vector<GroundTruth>& recording, std::uint64_t from) {
    std::vector<FallToStand> falls;
    bool down = false;
    double last = 0;
    for (const GroundTruth& t : recording) {
        const RobotTruth* robot = t.robot(Side::Left, 1);
        if (!robot || t.sequence < from)
            continue;
        last = t.gameTime;
        if (!down && tiltDegrees(*robot) > kFallTilt) {
            down = true;
            falls.push_back({t.gameTime, 0, false});
        } else if (down && isStanding(*robot)) {
            down = false;
            falls.back().seconds = t.gameTime - falls.back().at;
            falls.back().stood = true;
        }
    }
    if (down)
        falls.back().seconds = last - falls.back().at;
    return falls;
}

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

/** The agent's options: the walk's places (the same for the same run number) and its timing. */
std::vector<std::string> walkOptions(int runIndex) {
    std::mt19937 random(static_cast<unsigned>(2000 + runIndex));
    std::uniform_real_distribution<double> x(-7, -1);
    std::uniform_real_distribution<double> y(-4, 4);
    std::uniform_real_distribution<double> direction(-180, 180);
    std::vector<std::string> options{"--walk-from", number(kWalkFrom), "--pause", "1.5", "--give-up", "40"};
    for (int i = 0; i < kPlaces; ++i)
        options.insert(options.end(),
                       {"--walk", number(x(random)), number(y(random)), number(direction(random))});
    return options;
}

/** Game seconds spent walking, from the agent's "walk I ..." and "arrived I" / "gave-up I" lines. */
double walkingSeconds(const std::vector<std::string>& lines, double endGameTime) {
    double walking = 0;
    bool walkingNow = false;
    double since = 0;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string tag, kind, word;
        double time = 0, game = 0;
        words >> tag >> time >> kind;
        if (kind != "walk" && kind != "arrived" && kind != "gave-up")
            continue;
        while (words >> word)
            if (word == "game")
                words >> game;
        if (kind == "walk") {
            since = game;
            walkingNow = true;
        } else if (walkingNow) {
            walking += game - since;
            walkingNow = false;
        }
    }
    if (walkingNow)
        walking += std::max(0.0, endGameTime - since);
    return walking;
}

void body(TrialRun& run) {
    MonitorClient& monitor = run.monitor();
    monitor.startRecording();
    const auto joinStart = std::chrono::steady_clock::now();
    FallTrialPlayer player(run, QOR_FALL_TRIAL_BINARY, walkOptions(run.index()));
    if (!player.waitStanding(20.0))
        return;
    const std::uint64_t standingFrom = monitor.latest().sequence;
    const double joinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - joinStart).count();
    monitor.setPlayMode("PlayOn");
    const auto playOn = std::chrono::steady_clock::now();
    while (monitor.latest().gameTime < kEndGameTime) {
        if (!run.checkAgentsRunning())
            return;
        if (std::chrono::steady_clock::now() - playOn > kWallLimit) {
            run.result().fail("the game time stopped at " + number(monitor.latest().gameTime) + " s");
            return;
        }
        run.sleep(1.0);
    }

    std::vector<TiltSample> truth;
    double downStanding = 0, down = 0;
    for (const GroundTruth& t : monitor.recording()) {
        const RobotTruth* robot = t.robot(Side::Left, 1);
        if (!robot)
            continue;
        truth.push_back({t.gameTime, tiltDegrees(*robot)});
        if (t.sequence < standingFrom)
            continue;
        // The walk carries the torso lower than the standing height: down while walking is lying.
        if (!robot->isUp())
            down += kMessageSeconds;
        if (t.gameTime < kWalkFrom && !isStanding(*robot))
            downStanding += kMessageSeconds;
    }
    const std::vector<std::string> lines = player.reportLines();
    std::vector<WatchReport> reports;
    for (const std::string& line : lines)
        if (const std::optional<WatchReport> report = parseWatchReport(line))
            reports.push_back(*report);

    RunResult& result = run.result();
    int falseAlarms = 0, answered = 0;
    for (const WatchEpisode& episode : judgeWatchEpisodes(reports, truth)) {
        (episode.trueFall ? answered : falseAlarms) += 1;
        result.note(std::string(episode.trueFall ? "true fall answered: " : "FALSE ALARM: ") +
                    episode.reports.front().line + " (true tilt at most " + number(episode.maxTilt) +
                    " deg)");
    }
    const double walking = walkingSeconds(lines, monitor.latest().gameTime);
    const double standing = joinSeconds + monitor.latest().gameTime - walking;
    int places = 0;
    for (const std::string& line : lines)
        places += line.find(" arrived ") != std::string::npos ? 1 : 0;
    result.add("false alarms", falseAlarms);
    result.add("true falls", countFalls(truth));
    result.add("reactions to true falls", answered);
    result.add("seconds down while standing", downStanding);
    result.add("seconds lying", down);
    int quick = 0, judged = 0;
    for (const FallToStand& fall : fallsToStand(monitor.recording(), standingFrom)) {
        result.note("fell at " + number(fall.at) + " s, " +
                    (fall.stood ? "standing again after " : "still down after ") + number(fall.seconds) + " s");
        // A fall too near the end to have had its chance says nothing about the get-up.
        if (!fall.stood && fall.seconds < kQuickGetUp)
            continue;
        result.add("seconds to stand again", fall.seconds);
        ++judged;
        quick += fall.stood && fall.seconds <= kQuickGetUp ? 1 : 0;
    }
    if (judged > 0)
        result.add("falls standing again within 8 s", 100.0 * quick / judged);
    result.add("minutes walked", walking / 60);
    result.add("minutes stood", standing / 60);
    result.add("places reached", places);
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "no-false-alarm";
    spec.summary =
        "5 minutes of standing, then walking, with the balance watch: no fall reaction while the robot is up";
    spec.runs = 1;
    spec.needsOwnServer = true;
    spec.figures = {
        FigureDef{"false alarms", "", Better::Lower, 0, {Bar{Bar::Of::Worst, 0, true}}},
        FigureDef{"seconds down while standing", "s", Better::Lower, 1, {Bar{Bar::Of::Worst, 0, true}}},
        FigureDef{"true falls", "", Better::Lower, 0, {}},
        FigureDef{"reactions to true falls", "", Better::Lower, 0, {}},
        FigureDef{"seconds lying", "s", Better::Lower, 1, {}},
        FigureDef{"seconds to stand again", "s", Better::Lower, 1, {}},
        FigureDef{"falls standing again within 8 s", "%", Better::Higher, 0, {}},
        FigureDef{"minutes walked", "min", Better::Higher, 2, {}},
        FigureDef{"minutes stood", "min", Better::Lower, 2, {}},
        FigureDef{"places reached", "", Better::Higher, 0, {}},
    };
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
