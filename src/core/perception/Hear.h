#pragma once

#include <string>

#include "core/perception/BasicPerception.h"

namespace perception {

/**
 * One heard team message, from a "hear" list: (hear T DIR TEXT), or (hear TEAM T DIR TEXT) from
 * newer servers, which name the speaker's team. DIR is "self" for the player's own message or
 * the speaker's direction in degrees. update keeps a message only when it is a coded message of
 * the own team that is at most six cycles old; the perception collects the kept ones. Built on
 * the thread that parses the message, read by the think thread after the hand-over.
 */
class Hear : public BasicPerception {
public:
    /** The oldest age kept, in hundredths of a second (six cycles). */
    static constexpr long MAX_AGE = 12;

    /**
     * Reads the list and filters it; true when the message is to be kept: its team (when the
     * server names one) is ours, its letter is our side's ("L" for the left side, "R"
     * otherwise), its stamp (0 to 99) is not ahead of the hear time and at most MAX_AGE behind
     * it, counted modulo one second, and its code decodes with every value in range. Reading
     * failures, future and too-old messages and codes that do not decode are reported on
     * standard error; another team's name or letter and a malformed stamp drop the message
     * silently.
     */
    bool update(const sexp_t* first) override;

    /** Game time of the hear list, seconds. */
    float mTime = 0;
    /** True for the player's own message. */
    bool mIsSelf = false;
    /** Direction of the speaker, degrees; only for messages of others. */
    float mDirection = 0;
    /** The heard text as received: letter, stamp, comma and code. */
    std::string mMessage;
    /** The speaker's team as newer servers send it; empty from older servers. */
    std::string mTeamName;

private:
    /** The filter after reading; false when the message is not ours to keep. */
    bool accept() const;
    /** The too-old diagnostic's two lines. */
    void reportTooOld(long age) const;
};

}  // namespace perception
