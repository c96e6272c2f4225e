/*
 * Runs a reader thread that feeds each received message to the scene, stamps the resulting truth
 * with a sequence number and publishes it under mMutex. Callers take copies of that state or wait
 * on mChanged until it suits them. Commands bypass this state and go straight to the connection,
 * whose sends are serialised. When reading ends for one of the handled reasons, the reader records
 * why and wakes the waiters.
 */
#include "field/lib/MonitorClient.h"


#include "field/lib/Interruption.h"
#include "field/lib/TrainerCommands.h"

namespace field {

namespace {

/** The server's monitor interval: one message every two 20 ms cycles. */
constexpr double kSecondsPerMessage = 0.04;
/** Messages the ball's velocity is taken over. */
constexpr std::uint64_t kVelocitySpan = 5;

}  // namespace

MonitorClient::MonitorClient(const std::string& host, int port, std::chrono::milliseconds connectTimeout)
    : mAddress(host + ":" + std::to_string(port)),
      mConnection(host, port, connectTimeout),
      mRefusals(
          5, "[monitor " + host + ":" + std::to_string(port) + "] ",
          "[monitor " + host + ":" + std::to_string(port) + "] further refused messages are counted only") {
    // Started in the body, once the members that read uses have been constructed.
    mReader = std::thread(&MonitorClient::read, this);
}

MonitorClient::~MonitorClient() {
    // The flag goes first so that the loop ends, then the shutdown wakes a waiting receive, and
    // only then can the join finish promptly.
    mStopping = true;
    mConnection.shutdown();
    if (mReader.joinable())
        mReader.join();
}

void MonitorClient::read() {
    std::string reason;
    try {
        while (!mStopping) {
            // The timeout only brings the loop back to check mStopping; a quiet server is no
            // error.
            std::optional<std::string> message = mConnection.receive(std::chrono::milliseconds(200));
            if (!message)
                continue;
            bool refused = false;
            try {
                mScene.apply(*message);
            } catch (const ClassException<MonitorScene>& e) {
                refused = true;
                mRefusals.report(e.what());
                // Whatever the scene missed comes whole with the next message.
                mConnection.send(TrainerCommands::requestFullState());
            }
            GroundTruth truth = mScene.truth();
            const std::lock_guard<std::mutex> lock(mMutex);
            // The first message gets 0, so mMessages stays one above the newest sequence. Refused
            // messages are numbered too, which keeps sequence differences usable as time.
            truth.sequence = mMessages++;
            if (refused)
                ++mRefused;
            // Needs the sequence set just above, as it measures time by it.
            truth.ballVelocity = ballVelocity(truth);
            mLatest = truth;
            if (mRecording)
                mRecorded.push_back(std::move(truth));
            mChanged.notify_all();
        }
        reason = "the monitor client was closed";
    } catch (const ClassException<FramedConnection>& e) {
        reason = e.what();
    } catch (const std::exception& e) {
        reason = std::string("the monitor client stopped: ") + e.what();
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    mEnded = true;
    mEndReason = reason;
    mChanged.notify_all();
}

Vec3 MonitorClient::ballVelocity(const GroundTruth& truth) {
    // Dropping the history keeps a velocity from being taken across a gap in which the ball was
    // missing.
    if (!truth.hasBall) {
        mRecentBall.clear();
        return Vec3();
    }
    mRecentBall.emplace_back(truth.sequence, truth.ball);
    // Six positions span five intervals, or 0.2 s: a ball that moved 0.4 m over them has 2 m/s.
    while (mRecentBall.size() > kVelocitySpan + 1)
        mRecentBall.pop_front();
    const auto& [firstSequence, firstBall] = mRecentBall.front();
    // A single position gives no interval, and dividing by it would be a division by zero.
    if (truth.sequence == firstSequence)
        return Vec3();
    return (truth.ball - firstBall) /
           (kSecondsPerMessage * static_cast<double>(truth.sequence - firstSequence));
}

GroundTruth MonitorClient::latest() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mLatest;
}

std::optional<GroundTruth> MonitorClient::waitFor(const Predicate& predicate,
                                                  std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // The predicate runs with mMutex held, so it must not call this client's locking methods
        // such as latest. It is tried before mEnded, so the last truth can still satisfy it after
        // the stream ended. Messages arriving between two wake-ups are not each tested.
        if (mLatest.hasScene && predicate(mLatest))
            return mLatest;
        if (mEnded || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // Short waits, so that a stop is seen soon.
        mChanged.wait_for(lock, std::chrono::milliseconds(50));
        if (interruptRequested()) {
            lock.unlock();
            checkInterrupt();
        }
    }
}

std::optional<GroundTruth> MonitorClient::waitMessages(std::uint64_t count,
                                                       std::chrono::milliseconds timeout) const {
    std::uint64_t target = 0;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // With 10 messages read and a count of 3 the target is 13, met by sequence 12. The lock is
        // released before waitFor takes it again.
        target = mMessages + count;
    }
    return waitFor([target](const GroundTruth& t) { return t.sequence + 1 >= target; }, timeout);
}

void MonitorClient::startRecording() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mRecorded.clear();
    mRecording = true;
}

std::vector<GroundTruth> MonitorClient::recording() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mRecorded;
}

bool MonitorClient::ended() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mEnded;
}

bool MonitorClient::waitEnded(std::chrono::milliseconds timeout) const {
    // The predicate is never satisfied, so this returns only at the end of the stream or the
    // timeout; a stop still throws Interrupted.
    waitFor([](const GroundTruth&) { return false; }, timeout);
    return ended();
}

std::string MonitorClient::endReason() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mEndReason;
}

std::size_t MonitorClient::refusedMessages() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mRefused;
}

bool MonitorClient::send(const std::string& commands) {
    return mConnection.send(commands);
}

bool MonitorClient::setPlayMode(const std::string& name) {
    return send(TrainerCommands::playMode(name));
}

bool MonitorClient::placeBall(const Vec3& position, const std::optional<Vec3>& velocity) {
    return send(TrainerCommands::placeBall(position, velocity));
}

bool MonitorClient::placeRobot(Side side, int unum, const Vec3& torso, const std::optional<double>& heading) {
    return send(TrainerCommands::placeRobot(side, unum, torso, heading));
}

}  // namespace field
