#pragma once

#include <atomic>
#include <iosfwd>

#include "core/perception/BasicPerception.h"
#include "core/serversetting/TPlayMode.h"
#include "core/serversetting/TTeamIndex.h"

namespace perception {

/**
 * The game state of one server message, from its list (GS (t T) (pm MODE) ...): game time and
 * play mode. Part of the message's perception, built on the thread that parses the message.
 *
 * It also keeps the process-wide record of the own side and uniform number, which the server
 * sends in game-state lists ("team", "unum"). They are written by the thread that parses the
 * messages (the sense thread; the main thread during start-up) and read by the think and act
 * threads, so they are atomics behind accessors.
 */
class GameState : public BasicPerception {
public:
    /**
     * Reads every (NAME VALUE) item of the list; a failing item is reported on standard error,
     * makes the result false and the next item is still read. Known items: "t" (game time),
     * "pm" (play mode), "unum", "team", and the scores "sl" and "sr", which are read by nobody
     * and skipped silently.
     */
    bool update(const sexp_t* first) override;

    /** The own side; TI_NONE until a game-state list has named it. */
    static serversetting::TTeamIndex getTeamIndex() { return mTeamIndex.load(std::memory_order_acquire); }

    /**
     * Records the own side (a value outside the enumeration counts as TI_NONE) and selects the
     * vision's object names for it.
     */
    static void setOurTeamIndex(serversetting::TTeamIndex side);

    /** The own uniform number given by the server; 0 until it has given one. */
    static unsigned getUnum() { return mUnum.load(std::memory_order_acquire); }

    /** Records the own uniform number; false, keeping the old one, when it is above 11. */
    static bool setUnum(unsigned unum);

    float mGameTime = 0;
    /** PM_UNKNOWN until a "pm" item has been read. */
    serversetting::TPlayMode mPlayMode = serversetting::PM_UNKNOWN;

private:
    /** Reads one (NAME VALUE) item; false when it fails (the reason is on standard error). */
    bool updateItem(const sexp_t* item);

    static std::atomic<serversetting::TTeamIndex> mTeamIndex;
    static std::atomic<unsigned> mUnum;
};

/** Writes "(GS (t T)(pm NAME)(team SIDE)(unum N))" with the process-wide side and number. */
std::ostream& operator<<(std::ostream& out, const GameState& state);

}  // namespace perception
