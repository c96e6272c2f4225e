#include "core/Agent.h"

#include <iostream>
#include <string>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/thread.hpp>

#include "core/ActClock.h"
#include "core/CommUnit.h"
#include "core/ExceptionText.h"
#include "core/action/Action.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/net/Socket.h"

namespace core {

Agent::Agent() {
    WorldModel::GetSingleton().setLastActionSource(this);
}

Agent::~Agent() {
    // The world model may outlive the agent at exit: it must not read a gone agent.
    if (WorldModel::isRegistered())
        WorldModel::GetSingleton().setLastActionSource(nullptr);
}

bool Agent::init() {
    const configuration::Configuration& config = configuration::Configuration::GetSingleton();
    const configuration::Options& options = config.getOptions();
    const std::string server = options.getServer();
    const unsigned unum = options.getUnum();
    const std::string teamName = options.getTeamName();
    const int port = options.getPort();

    CommUnit& link = CommUnit::GetSingleton();
    try {
        const std::string logPath = CommUnit::messageLogPath(teamName, unum, server);
        if (port <= 0) {
            link.connect(logPath, -1);
            std::cout << "Start as offcilent, from file: " << logPath << std::endl;
        } else {
            link.connect(server, port);
            if (options.isOffClient())
                mMsgLog.open(logPath);
        }
    } catch (const ClassException<CommUnit>& e) {
        std::cerr << e.what() << std::endl;
        return false;
    } catch (const ClassException<net::Socket>& e) {
        // The socket's progress line is still open on standard output.
        std::cout << std::endl;
        std::cerr << e.what() << std::endl;
        return false;
    }

    const configuration::Formation::FormationData* mine = config.getFormation().getMyFormationData();
    const std::string robotPath = mine ? mine->robot : std::string();
    std::cout << "Create Robot: " << robotPath << std::endl;
    if (link.isConnected() && !link.send(CommUnit::sceneRequest(robotPath)))
        return false;

    mLastSenseTime = monotonicXTime();
    mLastActTime = mLastSenseTime;
    mIsRunning = true;
    return true;
}

void Agent::done() {
    std::cout << "Simulation Finished!" << std::endl;
}

boost::shared_ptr<perception::Perception> Agent::sense() {
    const std::string message = CommUnit::GetSingleton().receive();
    if (message.empty())
        return boost::shared_ptr<perception::Perception>();
    mMsgLog.write(message);
    return boost::make_shared<perception::Perception>(message);
}

bool Agent::perform(const boost::shared_ptr<action::Action>& action) {
    if (!action) {
        std::cerr << "[Error] do not know what to do!" << std::endl;
        return false;
    }
    mLastActTime = monotonicXTime();
    const bool sent = CommUnit::GetSingleton().send(action->command());
    const boost::lock_guard<boost::mutex> lock(mLastActionMutex);
    mLastAction = action;
    return sent;
}

boost::shared_ptr<const action::Action> Agent::lastAction() const {
    const boost::lock_guard<boost::mutex> lock(mLastActionMutex);
    return mLastAction;
}

void Agent::runMultiThreads() {
    std::cout << "Start run threads" << std::endl;
    {
        // The act loop counts the perceptions of this run from here.
        const boost::lock_guard<boost::mutex> lock(mSenseTimeMutex);
        mSenseCount = 0;
    }
    boost::thread_group threads;
    try {
        threads.create_thread(boost::bind(&Agent::senseThread, this));
        threads.create_thread(boost::bind(&Agent::actThread, this));
    } catch (...) {
        // A loop that could not start: end the one that did. Its receive may be waiting on a
        // server that sends nothing, so the link is shut down to end it.
        std::cerr << "[ERROR] the agent's threads can not start: " << currentExceptionText() << std::endl;
        stop();
        CommUnit::GetSingleton().shutdown();
        threads.join_all();
        throw;
    }
    try {
        thinkThread();
    } catch (...) {
        // The think loop catches the failures of its cycles; this is its waiting failing. The
        // run cannot go on: the other loops are ended as above before they are joined.
        std::cerr << "[Think Thread] stops: " << currentExceptionText() << std::endl;
        stop();
        CommUnit::GetSingleton().shutdown();
    }
    threads.join_all();
}

void Agent::run() {
    for (;;) {
        const boost::shared_ptr<perception::Perception> perception = sense();
        if (!perception || !WorldModel::GetSingleton().update(perception)) {
            std::cerr << "[ERROR] Agent::run receive nothing!" << std::endl;
            return;
        }
        perform(think());
    }
}

void Agent::senseThread() {
    const bool replaying = CommUnit::GetSingleton().isReplaying();
    try {
        while (mIsRunning) {
            boost::shared_ptr<perception::Perception> perception;
            try {
                perception = sense();
            } catch (...) {
                // Only a failure to allocate gets here: that message is lost, the next may fit.
                std::cerr << "[Sense Thread] a message is skipped: " << currentExceptionText() << std::endl;
                continue;
            }
            if (!perception)
                break;
            boost::unique_lock<boost::mutex> lock(mPerceptionMutex);
            // A perception the think loop has not taken yet is dropped: only the newest counts.
            mPerception = perception;
            {
                const boost::lock_guard<boost::mutex> timeLock(mSenseTimeMutex);
                mLastSenseTime = monotonicXTime();
                ++mSenseCount;
                mSensedCond.notify_one();
            }
            mPerceptionCond.notify_one();
            // A replay has no clock to keep: it waits for the think loop instead of dropping.
            if (replaying)
                while (mIsRunning && mPerception)
                    mTakenCond.wait(lock);
        }
    } catch (...) {
        std::cerr << "[Sense Thread] stops: " << currentExceptionText() << std::endl;
    }
    stop();
    // The link may have ended on this side only (a bad frame, or this loop failing) while the
    // server still holds it open: an act blocked in a send to a server that reads no more would
    // then never return. Shut down, the send fails at once and the act loop ends.
    CommUnit::GetSingleton().shutdown();
}

void Agent::thinkThread() {
    while (mIsRunning) {
        boost::shared_ptr<perception::Perception> perception;
        {
            boost::unique_lock<boost::mutex> lock(mPerceptionMutex);
            if (!mPerception && mIsRunning)
                mPerceptionCond.wait(lock);
            perception.swap(mPerception);
            mTakenCond.notify_one();
        }
        // Woken without a perception (at the stop, or spuriously): no cycle.
        if (!perception)
            continue;
        const float now = perception->mTime.mNow;
        try {
            if (!WorldModel::GetSingleton().update(perception)) {
                std::cerr << "[Think Thread] the perception @ " << now << " is skipped." << std::endl;
                continue;
            }
            const boost::shared_ptr<action::Action> action = think();
            const boost::lock_guard<boost::mutex> lock(mActionMutex);
            mAction = action;
        } catch (...) {
            // One cycle that fails loses that cycle only; the act loop keeps the action it has.
            std::cerr << "[Think Thread] the perception @ " << now << " failed: " << currentExceptionText()
                      << std::endl;
        }
    }
}

void Agent::actThread() {
    try {
        // The perceptions handed over up to the last act: a later one gets an act of its own.
        std::uint64_t answered = 0;
        while (mIsRunning) {
            boost::xtime actTime;
            {
                boost::unique_lock<boost::mutex> lock(mSenseTimeMutex);
                if (!mIsRunning)
                    break;
                // A spurious wake-up brings no act.
                while (mIsRunning && mSenseCount == answered)
                    mSensedCond.wait(lock);
                if (!mIsRunning)
                    break;
                calculateNextActTime();
                actTime = mNextActTime;
            }
            sleepUntil(actTime);
            // The link may have ended during the sleep: nothing is sent into a closed link.
            if (!mIsRunning)
                break;
            {
                // This act answers every perception that came before it, those that came during
                // the sleep too: they bring no extra act. One that comes while this act is sent
                // or before the loop waits again does.
                const boost::lock_guard<boost::mutex> lock(mSenseTimeMutex);
                answered = mSenseCount;
            }
            try {
                const boost::lock_guard<boost::mutex> lock(mActionMutex);
                const boost::shared_ptr<action::Action> action = mAction;
                // A failed send is reported by the link; the loop goes on until the sense loop
                // finds the link ended.
                perform(action);
            } catch (...) {
                std::cerr << "[Act Thread] the action is not sent: " << currentExceptionText() << std::endl;
            }
        }
    } catch (...) {
        std::cerr << "[Act Thread] stops: " << currentExceptionText() << std::endl;
    }
}

void Agent::calculateNextActTime() {
    mNextActTime = calNextActTime(mLastSenseTime, mLastActTime);
}

void Agent::stop() {
    {
        const boost::lock_guard<boost::mutex> lock(mPerceptionMutex);
        mIsRunning = false;
        mPerceptionCond.notify_all();
        mTakenCond.notify_all();
    }
    const boost::lock_guard<boost::mutex> lock(mSenseTimeMutex);
    mSensedCond.notify_all();
}

}  // namespace core
