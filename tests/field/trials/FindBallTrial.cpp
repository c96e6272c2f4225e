// find-ball: one player stands in PlayOn while the trainer puts the ball at random points 1 to 5 m
// from it, in every direction (behind it included), one after another. Head control must bring the
// ball into view within 3 s of each placement. "In view" is read from the agent's own message log:
// the first vision after the placement that reports the ball, by the game time both streams share.
#include <cmath>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "field/lib/FieldFrame.h"
#include "field/lib/TrialRun.h"

namespace field {
namespace {

constexpr int kPlacements = 10;
constexpr double kSecondsPerPlacement = 4.0;
constexpr double kNearest = 1.0;
constexpr double kFarthest = 5.0;
/** The ball stays this far inside the field's lines (18 x 12 m). */
constexpr double kMaxX = 8.5;
constexpr double kMaxY = 5.5;

/** One vision of the log: its game time and whether it reported the ball. */
struct Sight {
    double gameTime;
    bool ball;
};

/** Every vision of an agent's message log, in order. */
std::vector<Sight> readSights(const std::string& path) {
    static const std::regex gameTime(R"(\(GS[^\n]*?\(t ([0-9.]+)\))");
    std::vector<Sight> sights;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t see = line.find("(See ");
        std::smatch match;
        if (see == std::string::npos || !std::regex_search(line, match, gameTime))
            continue;
        sights.push_back({std::stod(match[1]), line.find("(B (pol", see) != std::string::npos});
    }
    return sights;
}

void body(TrialRun& run) {
    // Player 7 stands at (-2.5, 1): 5 m around it, behind included, lie within the field.
    // The standing agent: the player's world model, head control and standing keyframes with the
    // balance watch, without the play that walks off in PlayOn.
    const PlayerSpec player(kLeftTeam, 7, QOR_FALL_TRIAL_BINARY, {});
    if (!run.join({player}))
        return;
    run.sleep(2.0);
    MonitorClient& monitor = run.monitor();
    monitor.setPlayMode("PlayOn");
    if (!monitor.waitFor([](const GroundTruth& t) { return t.playModeName == "PlayOn"; },
                         std::chrono::seconds(5))) {
        run.result().fail("the server does not go to PlayOn");
        return;
    }
    std::mt19937 random(1000 + run.index());
    std::uniform_real_distribution<double> distance(kNearest, kFarthest);
    std::uniform_real_distribution<double> direction(-M_PI, M_PI);
    std::vector<double> placedAt;
    std::vector<std::string> where;
    for (int i = 0; i < kPlacements; ++i) {
        const GroundTruth now = monitor.latest();
        const RobotTruth* robot = now.robot(sideOfTeam(now, player.team), player.unum);
        if (!robot || !robot->isUp()) {
            run.result().fail("the player is not standing before placement " + std::to_string(i + 1));
            return;
        }
        Vec3 spot;
        do {
            const double d = distance(random);
            const double a = direction(random);
            spot = Vec3(robot->torso.x() + d * std::cos(a), robot->torso.y() + d * std::sin(a), 0.042);
        } while (std::fabs(spot.x()) > kMaxX || std::fabs(spot.y()) > kMaxY);
        monitor.placeBall(spot, Vec3());
        const std::optional<GroundTruth> placed = monitor.waitFor(
            [&](const GroundTruth& t) { return t.hasBall && planarDistance(t.ball, spot) < 0.05; },
            std::chrono::seconds(2));
        if (!placed) {
            run.result().fail("the ball does not show at placement " + std::to_string(i + 1));
            return;
        }
        placedAt.push_back(placed->gameTime);
        const double bearing = std::remainder(
            std::atan2(spot.y() - robot->torso.y(), spot.x() - robot->torso.x()) * 180.0 / M_PI - robot->heading, 360.0);
        std::ostringstream text;
        text.precision(3);
        text << "ball " << planarDistance(spot, robot->torso) << " m away at " << bearing << " deg";
        where.push_back(text.str());
        run.sleep(kSecondsPerPlacement);
    }
    run.checkAgentsRunning();
    run.squad().endAll();
    const std::vector<Sight> sights =
        readSights(run.workspace().messageLogPath(player.team, player.unum, run.address().host));
    for (std::size_t i = 0; i < placedAt.size(); ++i) {
        const double until = i + 1 < placedAt.size() ? placedAt[i + 1] : placedAt[i] + kSecondsPerPlacement;
        double seen = -1;
        for (const Sight& s : sights) {
            if (s.ball && s.gameTime > placedAt[i] + 1e-6 && s.gameTime < until) {
                seen = s.gameTime - placedAt[i];
                break;
            }
        }
        if (seen < 0) {
            run.result().fail("the ball of placement " + std::to_string(i + 1) + " is never seen");
            seen = until - placedAt[i];
        }
        run.result().add("time to first sight", seen);
        std::ostringstream line;
        line.precision(3);
        line << "placement " << i + 1 << " at game time " << placedAt[i] << ": " << where[i] << ", seen after " << seen
             << " s";
        run.result().note(line.str());
    }
}

TrialSpec makeSpec() {
    TrialSpec spec;
    spec.name = "find-ball";
    spec.summary = "ball placed 1 to 5 m away in any direction, ten times: the player's vision reports it within 3 s";
    spec.runs = 10;
    spec.figures = {FigureDef{"time to first sight", "s", Better::Lower, 2, {Bar{Bar::Of::Worst, 3.0, true}}}};
    spec.body = body;
    return spec;
}

QOR_FIELD_TRIAL(makeSpec);

}  // namespace
}  // namespace field
