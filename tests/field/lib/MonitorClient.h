#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "field/lib/FramedConnection.h"
#include "field/lib/GroundTruth.h"
#include "field/lib/MonitorScene.h"
#include "lib/OnceReporter.h"

namespace field {

/**
 * A monitor and trainer on the simulation server's monitor port: a reader thread follows the scene
 * stream all the time (the server queues a message every 40 ms whether it is read or not), so the
 * newest ground truth is there at any moment, and a trial can record every message's truth to
 * compare with an agent afterwards. Trainer commands go out on the same connection.
 *
 * A refused message (malformed, huge, out of step with the scene) is reported on standard error (the
 * first few; the rest are counted) and skipped, and a full scene is asked for to get back in step.
 *
 * Owned by one trial run; its queries and commands may be called from any thread. The destructor
 * ends the connection and joins the reader.
 */
class MonitorClient {
public:
    using Predicate = std::function<bool(const GroundTruth&)>;

    /** Connects and starts reading; throws ClassException<FramedConnection> when nothing answers. */
    MonitorClient(const std::string& host, int port,
                  std::chrono::milliseconds connectTimeout = std::chrono::seconds(5));
    ~MonitorClient();

    MonitorClient(const MonitorClient&) = delete;
    MonitorClient& operator=(const MonitorClient&) = delete;

    /** The truth of the newest message (hasScene false before the first full scene). */
    GroundTruth latest() const;

    /**
     * Waits until a message's truth satisfies the predicate (the newest one counts) and returns it;
     * nothing after the timeout or when the stream ended. Throws Interrupted on a stop.
     */
    std::optional<GroundTruth> waitFor(const Predicate& predicate, std::chrono::milliseconds timeout) const;

    /** Waits until count more messages came; nothing after the timeout or when the stream ended. */
    std::optional<GroundTruth> waitMessages(std::uint64_t count, std::chrono::milliseconds timeout) const;

    /** From now on every message's truth is kept (an earlier recording is dropped). */
    void startRecording();
    /** The truths kept since startRecording, in order. */
    std::vector<GroundTruth> recording() const;

    /** True once the stream has ended (the server went away or the link failed). */
    bool ended() const;
    /** Waits at most the timeout for the stream to end; true when it has. */
    bool waitEnded(std::chrono::milliseconds timeout) const;
    /** Why the stream ended; empty while it runs. */
    std::string endReason() const;
    /** Messages refused so far. */
    std::size_t refusedMessages() const;

    /** Sends trainer commands as they stand; false when the connection has gone. */
    bool send(const std::string& commands);
    bool setPlayMode(const std::string& name);
    bool placeBall(const Vec3& position, const std::optional<Vec3>& velocity = std::nullopt);
    bool placeRobot(Side side, int unum, const Vec3& torso,
                    const std::optional<double>& heading = std::nullopt);

private:
    void read();
    /** Ball velocity over about the last 0.2 s, from the positions of recent messages. */
    Vec3 ballVelocity(const GroundTruth& truth);

    std::string mAddress;
    FramedConnection mConnection;
    MonitorScene mScene;                                     // reader thread only
    std::deque<std::pair<std::uint64_t, Vec3>> mRecentBall;  // reader thread only
    OnceReporter mRefusals;

    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    GroundTruth mLatest;
    std::uint64_t mMessages = 0;
    bool mRecording = false;
    std::vector<GroundTruth> mRecorded;
    bool mEnded = false;
    std::string mEndReason;
    std::size_t mRefused = 0;

    std::atomic<bool> mStopping{false};
    std::thread mReader;
};

}  // namespace field
