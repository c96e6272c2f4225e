#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field/lib/EstimateReplay.h"
#include "field/lib/GroundTruth.h"

namespace field {

/** When a monitor message was sent, as far as it tells: its place in the stream, game time, play mode. */
struct TruthStamp {
    std::uint64_t sequence = 0;
    double gameTime = 0;
    std::string playMode;
};

/** When an agent's perception was sent: the server's clock, game time, play mode. */
struct AgentStamp {
    double simTime = 0;
    double gameTime = 0;
    std::string playMode;
};

/**
 * Which monitor message shows the game at the moment of an agent's perception. The two streams
 * share no clock: the agent's perceptions carry the server's time, which never stands still, the
 * monitor's messages carry the game time only, which stands still in BeforeKickOff.
 *
 * So the streams are tied together at anchors: while the game time runs, the perception and the
 * message with the same game time are the same moment; where the game time stands, a play-mode
 * change seen in both is one (to within a message). Between anchors the monitor sends one message
 * every 0.04 s of server time; each perception is placed from its nearest anchor, so a message the
 * server inserts (a full scene after a robot joins) shifts at most the perceptions on the far side
 * of it from their anchor, and only by a message. Built once per agent and recording; const after.
 */
class ClockAlignment {
public:
    /** Seconds of server time between two monitor messages. */
    static constexpr double kMessageInterval = 0.04;

    ClockAlignment(const std::vector<TruthStamp>& truth, const std::vector<AgentStamp>& agent);

    /** The alignment of an agent's estimates with a monitor recording. */
    static ClockAlignment between(const std::vector<GroundTruth>& recording,
                                  const std::vector<EstimateSample>& estimates);

    /** How many anchors tie the streams; 0 means nothing can be compared. */
    std::size_t anchors() const { return mAnchors.size(); }

    /**
     * The index into the truth list of the message that shows the moment of the perception at
     * simTime; nothing without anchors, or when that message lies outside the list.
     */
    std::optional<std::size_t> truthIndex(double simTime) const;

    /**
     * The same, but only for a perception sent at the moment of a monitor message: the monitor
     * sends every second cycle, and a perception between two messages is 0.02 s from either.
     * A head turning at its top speed (350 degrees a second) turns by 7 degrees in that time, so
     * headings are compared only at these moments. Nothing for the perceptions in between.
     */
    std::optional<std::size_t> truthIndexAtMessage(double simTime) const;

private:
    std::optional<std::size_t> index(double simTime, bool atMessage) const;

    struct Anchor {
        double simTime;
        std::uint64_t sequence;
    };

    std::vector<Anchor> mAnchors;  // by simTime
    std::uint64_t mFirstSequence = 0;
    std::size_t mTruthCount = 0;
};

}  // namespace field
