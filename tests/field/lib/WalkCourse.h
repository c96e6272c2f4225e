#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/AgentSquad.h"
#include "field/lib/GroundTruth.h"

namespace field {

class TrialRun;

/** Where a walk goes: the left team's field frame (its own), metres, and the direction to face, degrees. */
struct WalkTarget {
    double x = 0;
    double y = 0;
    double direction = 0;
};

/** What the ground truth showed of one walk of a course. */
struct WalkLeg {
    int index = 0;
    WalkTarget target;
    /** The walk said it was done, or that it gave up. */
    bool reported = false;
    /** The walk said it was done (false: it gave up, or the course ended first). */
    bool arrived = false;
    /** The torso where the walk started, and where it stood a second after the walk was done. */
    Vec3 start;
    std::optional<RobotTruth> end;
    /** Game time of the walk's start, and from then to its report (or the course's end), s. */
    double startGameTime = 0;
    double seconds = 0;
    /** The largest distance of the torso from the straight line from start to target, m. */
    double lateralDrift = 0;
    /** Falls during this walk. */
    int falls = 0;

    /** Distance of the standing robot from the target in the ground plane; nothing without an end. */
    std::optional<double> positionError() const;
    /** Heading of the standing robot against the target's direction, degrees. */
    std::optional<double> headingError() const;
    /** Straight distance from start to target over the walking time, m/s. */
    std::optional<double> meanSpeed() const;
};

/**
 * A walker on the field: the walk trial agent (qor-walk-trial) of the left team, beamed to a
 * place, standing until the game is on, then walking to its targets in turn, with a pause
 * standing at each. The course reads the agent's one line per walk start and end from its output
 * and the robot's pose from the monitor: falls, the path, and the pose a second after each walk
 * said it was done. The agent is one of the run's squad (ended with the run). Used by one trial
 * run's thread.
 */
class WalkCourse {
public:
    struct Options {
        WalkTarget beam{-6, 0, 0};
        std::vector<WalkTarget> targets;
        bool slow = false;
        int unum = 2;
        /** Seconds standing before the first walk and after each. */
        double pause = 2.0;
        /** A walk not done after this many seconds is given up. */
        double giveUp = 60.0;
        /**
         * The walker runs the balance watch as the player does: a fallen robot falls in a
         * controlled way, gets up by itself and walks on to the same target.
         */
        bool balanceWatch = false;
    };

    WalkCourse(TrialRun& run, Options options);

    /**
     * A robot that only stands (or lies) where the trainer puts it: the walk trial agent with no
     * target and no balance watch, of the left team with that number, beamed to beam.
     */
    static PlayerSpec bystander(int unum, const WalkTarget& beam);

    /** Starts the walker and waits until it stands on the field (false: the run has failed). */
    bool join();

    /**
     * Sets PlayOn and follows the walks until every target has been reported, or for at most
     * seconds. watch sees every monitor message meanwhile (for distances to other robots). The
     * legs of every walk started, in order.
     */
    std::vector<WalkLeg> follow(double seconds, const std::function<void(const GroundTruth&)>& watch = {});

    /** The walker's side and number. */
    int unum() const { return mOptions.unum; }
    /**
     * Falls seen over the whole course: the torso went down after the robot had stood upright
     * for kStoodBeforeNextFall (a get-up that sinks back is the same fall).
     */
    int falls() const { return mFalls; }

private:
    /** Lines the agent has written since the last call. */
    std::vector<std::string> newLines();

    TrialRun& mRun;
    Options mOptions;
    std::string mOutputPath;
    std::size_t mOutputRead = 0;
    std::string mPartialLine;
    int mFalls = 0;
};

/** A robot counts as standing again, so that going down is a new fall, after this long upright, s. */
constexpr double kStoodBeforeNextFall = 1.0;

}  // namespace field
