#pragma once

#include <optional>
#include <string>
#include <vector>

namespace field {

/**
 * One line of the fall trial agent about its balance watch, "[fall-trial] TIME state N plays
 * RECORD game GAMETIME": the confirmed posture (6 balanced) and the record the watch plays ("-"
 * none) from that game time on.
 */
struct WatchReport {
    double gameTime = 0;
    int state = 6;
    std::string plays;
    std::string line;

    /** Balanced and playing nothing: the watch is quiet. */
    bool quiet() const { return state == 6 && plays == "-"; }
};

/** The report in line; nothing for the agent's other lines. */
std::optional<WatchReport> parseWatchReport(const std::string& line);

/** The torso's angle from vertical at one monitor message, degrees. */
struct TiltSample {
    double gameTime = 0;
    double tilt = 0;
};

/**
 * A stretch of reports from the first that leaves the quiet watch to the next quiet one: one
 * reaction of the watch, with the falls or get-ups it played.
 */
struct WatchEpisode {
    std::vector<WatchReport> reports;
    /** Game time of the first report, and of the first record the watch played (if any). */
    double start = 0;
    std::optional<double> firstRecord;
    /** The torso's largest tilt on the ground truth around the reaction (see judgeWatchEpisodes), degrees. */
    double maxTilt = 0;
    /** The robot was truly tilting over or down when the watch reacted. */
    bool trueFall = false;
};

/**
 * Cuts the reports into episodes and judges each against the ground truth: the reaction answered a
 * true fall when the torso leaned kFallenTilt or more at some moment from kLeadIn before the
 * episode's start until its first record began (at most kCauseWindow after the start). The
 * watch's own records bring the robot down, so what happens after the first record does not count.
 */
std::vector<WatchEpisode> judgeWatchEpisodes(const std::vector<WatchReport>& reports,
                                             const std::vector<TiltSample>& truth);

/** Above this tilt (degrees) the torso is past saving: lying, or on the way there. */
constexpr double kFallenTilt = 45.0;
/** Seconds before a reaction in which the ground truth may show its cause. */
constexpr double kLeadIn = 0.5;
/**
 * Seconds after a reaction in which a true fall shows on the ground truth: a confirmed fall posture
 * is past 45 degrees well within this.
 */
constexpr double kCauseWindow = 1.0;

/** How often the torso went from upright (below kFallenTilt) to down (above 60 degrees). */
int countFalls(const std::vector<TiltSample>& truth);

}  // namespace field
