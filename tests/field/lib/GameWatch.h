#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/FallTrialSupport.h"
#include "field/lib/GroundTruth.h"

namespace field {

/**
 * Watches a game on the monitor's ground truth, message by message, for what the rules and the
 * robots' feet say about it: every fall of every robot and whether it stood again within the
 * get-up limit (a fall is a robot that stood going down; one that rises part way in a get-up, say
 * to sitting, and goes down again before it stands is still in the same fall, and the times it did
 * are told with the fall), robots that go beyond the field's border, and robots that moved faster than any walk or
 * fall while no beam was allowed. The server takes beams only in the modes that allow them, so
 * such a jump is never an agent's beam: it is the referee moving a robot (one that lay too long,
 * or one too near the ball at a free kick); they are listed apart. Time is the monitor's: one
 * message every two cycles (0.04 s). Used by one trial run's thread.
 */
class GameWatch {
public:
    /** A robot is down when its torso tilts beyond this from vertical (degrees). */
    static constexpr double kDownTilt = 60.0;
    /** Standing again within this many seconds of going down counts as a recovery. */
    static constexpr double kGetUpLimit = 8.0;
    /** Between two messages a torso moves at most this far (m) unless beamed or moved by the referee. */
    static constexpr double kMaxStepPerMessage = 0.3;
    /** The field's lines are at |x| = 9 and |y| = 6; the border lies this far beyond them (m). */
    static constexpr double kBorder = 1.0;
    /**
     * A robot the referee puts down beyond the border (it lays robots that lay too long beside the
     * side line, some just past the border) did not go there itself: it counts only once it moves
     * this much (m) farther out than where it was put.
     */
    static constexpr double kPlacedOutsideDrift = 0.3;
    static constexpr double kSecondsPerMessage = 0.04;

    struct PlayerRecord {
        /** Falls from standing. */
        int falls = 0;
        /** Times the torso came back within kDownTilt of vertical and went down again before standing. */
        int downAgain = 0;
        /** Falls after which the robot stood again within kGetUpLimit. */
        int recovered = 0;
        /** Falls whose limit had not passed yet when the watch ended (neither counted nor failed). */
        int pending = 0;
        /** Messages in which the robot was on the field. */
        std::uint64_t messages = 0;

        double minutes() const { return static_cast<double>(messages) * kSecondsPerMessage / 60.0; }
    };

    /**
     * One fall, for reading why a robot did not stand again in time: where and how it lay, and
     * what happened until it stood (followed for kFollowLimit at most).
     */
    struct FallEvent {
        std::string robot;
        double gameTime = 0;
        std::string playMode;
        /** The side it lay on kSettleTime after going down (or when it rose before then). */
        Lying side = Lying::Up;
        /** Seconds from going down to standing; nothing when it did not stand while followed. */
        std::optional<double> standingAfter;
        /** Times the torso came back within kDownTilt of vertical and went beyond it again before standing. */
        int downAgain = 0;
        /** The least tilt (degrees) reached after kSettleTime while still down. */
        double leastTilt = 180;
        /** Moved by the referee while down. */
        bool movedByReferee = false;
        /** Still followed when the watch ended. */
        bool open = true;

        /** One line: "Left-1 fell at 123.4 s (PlayOn) on its front: standing after 6.2 s", ... */
        std::string describe() const;
    };
    /** How long after going down the lying side is read, seconds. */
    static constexpr double kSettleTime = 1.0;
    /** How long a fall is followed for its description, seconds. */
    static constexpr double kFollowLimit = 30.0;

    /** Takes the next message's truth (messages may be skipped; the sequence tells). */
    void observe(const GroundTruth& truth);

    /** Ends the pending falls: those not recovered yet are counted as pending. */
    void finish();

    /** Per robot, "Left-1" and so on. */
    const std::map<std::string, PlayerRecord>& players() const { return mPlayers; }
    /** One line per robot beyond the border (the first time of each robot). */
    const std::vector<std::string>& violations() const { return mViolations; }
    /** One line per jump outside the beam modes: moves by the referee. */
    const std::vector<std::string>& jumps() const { return mJumps; }
    /** Every fall in the order seen. */
    const std::vector<FallEvent>& fallEvents() const { return mFallEvents; }

    /** True for the play modes in which the server takes a beam. */
    static bool beamAllowed(const std::string& playMode);
    /** True for the modes in which the referee itself moves robots (kick-offs). */
    static bool refereeMoves(const std::string& playMode);

private:
    struct Tracked {
        Vec3 torso;
        std::uint64_t sequence = 0;
        std::string playMode;
        bool down = false;
        /** Stood since its last fall (or since it was first seen): going down now is a new fall. */
        bool stood = false;
        std::uint64_t downSince = 0;
        bool awaitingRecovery = false;
        bool reportedBorder = false;
        /** Put beyond the border by a jump, and how far beyond it then lay (m). */
        bool placedOutside = false;
        double placedBeyond = 0;
        bool seen = false;
        /** The index in mFallEvents of the fall still followed; -1 when none. */
        int followed = -1;
    };

    /** Follows the robot's open fall, if any, with this message. */
    void follow(Tracked& tracked, const RobotTruth& robot, std::uint64_t sequence, bool down, bool jumped);

    std::map<std::string, PlayerRecord> mPlayers;
    std::map<std::string, Tracked> mTracked;
    std::vector<std::string> mViolations;
    std::vector<std::string> mJumps;
    std::vector<FallEvent> mFallEvents;
};

}  // namespace field
