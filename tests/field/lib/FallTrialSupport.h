#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/AgentSquad.h"
#include "field/lib/GroundTruth.h"
#include "field/lib/TrialRun.h"

namespace field {

class TrialRun;

/** Which way a robot lies, by the torso axis that points most nearly down; Up while it is upright. */
enum class Lying { Up, Back, Front, Left, Right };

/** "up", "back", "front", "left", "right". */
const char* lyingName(Lying lying);

/** The torso's up axis' angle from vertical, degrees. */
double tiltDegrees(const RobotTruth& robot);

/** Upright (tilt under 45 degrees), or the side whose torso axis points down. */
Lying lyingOn(const RobotTruth& robot);

/**
 * Standing: the torso's up axis within 30 degrees of vertical and the torso at least 0.3 m up (it
 * stands at about 0.35 m in the stance; sitting or kneeling upright is lower).
 */
bool isStanding(const RobotTruth& robot);

/**
 * The trial agent of the falls and get-ups (qor-fall-trial, the program at binary) as a player of a
 * run, by default the one player, of the team that joins first (left) as number 1, with the options
 * given. Started on construction, ended by the squad's owner (this object) when the run's body returns
 * or throws. Used by one run's thread.
 */
class FallTrialPlayer {
public:
    FallTrialPlayer(TrialRun& run, const std::string& binary, std::vector<std::string> options,
                    const std::string& team = kLeftTeam, int unum = 1);

    /** Waits for the robot on the field and standing for 1 s; fails the run (false) when it does not. */
    bool waitStanding(double timeoutSeconds);

    /**
     * Waits until the robot is down (tilt above 60 degrees); the seconds waited, or nothing (the run
     * failed) after the timeout.
     */
    std::optional<double> waitDown(double timeoutSeconds);

    /**
     * Waits until the robot has stood for a whole second; the seconds from the call to the start of
     * that second, or nothing when it did not within limitSeconds.
     */
    std::optional<double> waitStandingAgain(double limitSeconds);

    /**
     * The robot's newest ground truth; null while the monitor shows none. Each new monitor message
     * read here also goes to "truth.txt" in the run's folder ("truth-TEAM-UNUM.txt" for another
     * player than the left team's number 1) as "sequence gameTime upZ torsoZ
     * forwardZ" (forwardZ: z of the torso's forward axis, positive leaning back), for timing a
     * rise's lean against the agent's output afterwards.
     */
    std::optional<RobotTruth> robot();

    /** Lines of the agent's standard output that start with "[fall-trial]". */
    std::vector<std::string> reportLines() const;

private:
    TrialRun& mRun;
    PlayerSpec mPlayer;
    std::unique_ptr<AgentSquad> mSquad;
    std::ofstream mTruthLog;
    std::uint64_t mLoggedSequence = 0;
};

}  // namespace field
