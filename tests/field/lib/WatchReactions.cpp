/*
 * Turns the agent's watch lines into reports, groups the reports between quiet ones into episodes
 * and checks each episode against the recorded torso tilts. Grouping runs first and judging
 * second, because an episode's time window depends on its first record. Reports and tilts are
 * matched by game time alone, so both must use the same clock.
 */
#include "field/lib/WatchReactions.h"

#include <algorithm>
#include <sstream>

namespace field {

namespace {

/** Down: the torso's up axis more than this from vertical, degrees (the get-up trials' bar). */
constexpr double kDownTilt = 60.0;

// Both ends of the window count. With no sample inside it the result is 0, so an episode without
// ground truth is not a true fall.
double maxTilt(const std::vector<TiltSample>& truth, double from, double to) {
    double most = 0;
    for (const TiltSample& s : truth)
        if (s.gameTime >= from && s.gameTime <= to)
            most = std::max(most, s.tilt);
    return most;
}

}  // namespace

std::optional<WatchReport> parseWatchReport(const std::string& line) {
    std::istringstream words(line);
    std::string tag, stateWord, playsWord, gameWord;
    double time = 0;
    WatchReport report;
    // A missing word or an unreadable number fails the whole chain; words after the game time are
    // ignored.
    if (!(words >> tag >> time >> stateWord >> report.state >> playsWord >> report.plays >> gameWord >>
          report.gameTime))
        return std::nullopt;
    if (tag != "[fall-trial]" || stateWord != "state" || playsWord != "plays" || gameWord != "game")
        return std::nullopt;
    report.line = line;
    return report;
}

std::vector<WatchEpisode> judgeWatchEpisodes(const std::vector<WatchReport>& reports,
                                             const std::vector<TiltSample>& truth) {
    std::vector<WatchEpisode> episodes;
    bool open = false;
    // Expects reports in time order. An episode still open at the last report is kept.
    for (const WatchReport& report : reports) {
        if (report.quiet()) {
            open = false;
            continue;
        }
        if (!open) {
            episodes.emplace_back();
            episodes.back().start = report.gameTime;
            open = true;
        }
        WatchEpisode& episode = episodes.back();
        episode.reports.push_back(report);
        if (report.plays != "-" && !episode.firstRecord)
            episode.firstRecord = report.gameTime;
    }
    for (WatchEpisode& episode : episodes) {
        // With a start of 20.0 and a first record at 20.3 the window is 19.5 to 20.3; without a
        // record it ends at 21.0.
        double until = episode.start + kCauseWindow;
        if (episode.firstRecord)
            until = std::min(until, *episode.firstRecord);
        episode.maxTilt = maxTilt(truth, episode.start - kLeadIn, until);
        episode.trueFall = episode.maxTilt >= kFallenTilt;
    }
    return episodes;
}

// Two thresholds keep a wobble from counting twice: 70, 50, 65 degrees is one fall, 70, 40, 65 is
// two.
int countFalls(const std::vector<TiltSample>& truth) {
    int falls = 0;
    bool down = false;
    for (const TiltSample& s : truth) {
        if (!down && s.tilt > kDownTilt) {
            down = true;
            ++falls;
        } else if (down && s.tilt < kFallenTilt) {
            down = false;
        }
    }
    return falls;
}

}  // namespace field
