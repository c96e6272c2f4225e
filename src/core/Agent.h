#pragma once

#include <atomic>
#include <cstdint>

#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/xtime.hpp>

#include "core/LastActionSource.h"
#include "core/MessageLogWriter.h"

namespace action {
class Action;
}

namespace perception {
class Perception;
}

namespace core {

/**
 * The base of the player agent: opens the server link and runs a match in three loops. The sense
 * loop turns every server message into a perception and hands the newest one over; the think
 * loop feeds it to the world model and asks the player (think) for an action; the act loop sends
 * the current action once per received message, 10 ms after the message arrived, on the
 * server's 20 ms grid, and again every cycle until think replaces it.
 *
 * The one agent of the process is the player singleton. init, sense and perform run on the main
 * thread before the loops start; then the think loop runs on the calling thread of
 * runMultiThreads and the sense and act loops on threads of their own. The members below are
 * shared between them only under the lock named beside each. The world model reads the action
 * performed last through LastActionSource (registered at construction).
 */
class Agent : public LastActionSource {
public:
    /** Registers the agent with the world model as the source of the last action. Loads nothing. */
    Agent();
    virtual ~Agent();

    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    /**
     * Opens the link (connects to the server, or opens the message log for replay when the port
     * is 0 or less), opens the message log for writing when asked to, says which robot it
     * plays, sends the scene request and starts the clocks. False, with the reason on standard
     * error, when the link cannot be opened or the scene request cannot be sent.
     */
    virtual bool init();

    /** Prints "Simulation Finished!". */
    virtual void done();

    /** The player's decision for the newest perception; may be null (nothing to do). */
    virtual boost::shared_ptr<action::Action> think() = 0;

    /**
     * Reads one message from the link, writes it to the message log when one is open, and
     * returns it parsed; null when nothing comes any more (the link closed or failed, the replay
     * ended).
     */
    boost::shared_ptr<perception::Perception> sense();

    /**
     * Sends the action's command text and records the action as the last one performed. A null
     * action prints "[Error] do not know what to do!" and does nothing else. Returns false when
     * the action is null or the send failed (the link has gone; the reason is on standard
     * error); in replay mode nothing is sent and the result is true.
     */
    bool perform(const boost::shared_ptr<action::Action>& action);

    /**
     * Runs the sense and act loops on threads of their own and the think loop on this thread
     * until the link ends; returns once all three have ended. Replaying a message log, the sense
     * loop hands on the next message only once the think loop has taken the last one.
     */
    void runMultiThreads();

    /** The three steps in turn on this thread, one message at a time, until a message is missing or refused.
     */
    void run();

    /** The action performed last, taken under its lock; null before the first. */
    boost::shared_ptr<const action::Action> lastAction() const override;

    /** True from a successful init until the link ends. */
    bool isRunning() const { return mIsRunning.load(); }

protected:
    void senseThread();
    void thinkThread();
    void actThread();

    /** mNextActTime from mLastSenseTime and mLastActTime; called with mSenseTimeMutex held. */
    void calculateNextActTime();

    /** Clears the running flag and wakes the think and act loops, so that both end. */
    void stop();

    /** Hand-over slot from the sense loop to the think loop; null when empty. Under mPerceptionMutex. */
    boost::shared_ptr<perception::Perception> mPerception;
    /** The current action: written by the think loop, sent by the act loop. Under mActionMutex. */
    boost::shared_ptr<action::Action> mAction;
    /** The action performed last. Under mLastActionMutex. */
    boost::shared_ptr<action::Action> mLastAction;
    // The three cycle times are read from the monotonic clock (monotonicXTime), which is never
    // stepped: a wall clock set back would hold the act loop for as long.

    /** When the last action was performed: written and read only by the performing thread. */
    boost::xtime mLastActTime{};
    /** When the last perception was handed over. Under mSenseTimeMutex. */
    boost::xtime mLastSenseTime{};
    /** When the act loop sends next. Under mSenseTimeMutex while computed. */
    boost::xtime mNextActTime{};
    /**
     * The perceptions handed over in this run: the act loop acts once for every one that came
     * after its last act. Under mSenseTimeMutex.
     */
    std::uint64_t mSenseCount = 0;

    boost::mutex mPerceptionMutex;
    /** Perception ready: signalled by the sense loop, waited on by the think loop. */
    boost::condition_variable_any mPerceptionCond;
    /**
     * Perception taken: signalled by the think loop. In replay the sense loop waits on it before
     * reading on, so that every message of the log is thought about in turn; read as fast as the
     * file gives them, most were dropped unseen (a game's log replayed in a second).
     */
    boost::condition_variable_any mTakenCond;
    boost::mutex mSenseTimeMutex;
    /** Sensed: signalled by the sense loop, waited on by the act loop. */
    boost::condition_variable_any mSensedCond;
    boost::mutex mActionMutex;
    mutable boost::mutex mLastActionMutex;

    /**
     * Set by init, cleared when the link ends. The loops test it without a lock; it is cleared
     * under mPerceptionMutex, so a waiting think loop cannot miss the change.
     */
    std::atomic<bool> mIsRunning{false};

    /** The message log ("offclient" logging); written by whoever senses. */
    MessageLogWriter mMsgLog;
};

}  // namespace core
