#include "core/Agent.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "core/CommUnit.h"
#include "core/action/Action.h"
#include "core/action/JointAction.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/FakeServer.h"
#include "support/TempFiles.h"

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

/** An action with a fixed command text. */
class TextAction : public action::Action {
public:
    explicit TextAction(std::string text) : mText(std::move(text)) {}
    std::string command() const override { return mText; }

private:
    std::string mText;
};

/** An action whose first command text takes a while to build, as if the send were slow. */
class SlowFirstAction : public action::Action {
public:
    std::string command() const override {
        if (!mSlowDone.exchange(true))
            std::this_thread::sleep_for(1s);
        return "(he1 0)";
    }

private:
    mutable std::atomic<bool> mSlowDone{false};
};

/** An agent whose think returns a set action, with its loop state open to the tests. */
class TestAgent : public core::Agent {
public:
    boost::shared_ptr<action::Action> think() override { return mDecision; }

    /**
     * What init leaves behind once the link is open: the loops may run. The decision is the
     * current action from the start, so that the first act does not depend on the first think.
     */
    void startRunning() {
        mIsRunning = true;
        mAction = mDecision;
    }

    boost::xtime nextActTime(const boost::xtime& lastSense, const boost::xtime& lastAct) {
        mLastSenseTime = lastSense;
        mLastActTime = lastAct;
        calculateNextActTime();
        return mNextActTime;
    }

    boost::shared_ptr<action::Action> mDecision;
};

boost::xtime at(long long sec, long long nsec) {
    boost::xtime time{};
    time.sec = static_cast<boost::xtime::xtime_sec_t>(sec);
    time.nsec = static_cast<boost::xtime::xtime_nsec_t>(nsec);
    return time;
}

/** A minimal server message; every call carries a later time than the one before. */
std::string nextMessage() {
    static int cycle = 0;
    std::ostringstream text;
    text << "(time (now " << 1 + 0.02 * ++cycle << "))(GS (t 0.00) (pm BeforeKickOff))";
    return text.str();
}

/** Connects the link to the fake server and accepts the agent there. */
void connectTo(FakeServer& server) {
    testing::internal::CaptureStdout();
    CommUnit::GetSingleton().connect("127.0.0.1", server.port());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(server.accept());
}

/**
 * Runs the agent's loops on a thread of their own and waits for them to end; a hang fails
 * the test and ends the process, since a thread cannot be stopped from outside.
 */
class LoopRun {
public:
    explicit LoopRun(TestAgent& agent)
        : mDone(std::async(std::launch::async, [&agent] { agent.runMultiThreads(); })) {}

    ~LoopRun() { waitForEnd(); }

    void waitForEnd() {
        if (!mDone.valid())
            return;
        if (mDone.wait_for(20s) != std::future_status::ready) {
            std::cerr << "the agent's loops did not end" << std::endl;
            std::_Exit(3);
        }
        mDone.get();
    }

private:
    std::future<void> mDone;
};

}  // namespace

TEST(AgentTest, NextActTimeIsTenMillisecondsAfterSenseOnTheCycleGridNotBeforeTheLastAct) {
    TestAgent agent;
    struct Case {
        boost::xtime lastAct;
        boost::xtime expected;
    };
    const Case cases[] = {
        {at(9, 995000000), at(10, 10000000)},
        {at(10, 15000000), at(10, 30000000)},
        {at(10, 30000000), at(10, 30000000)},  // equal counts as not before
    };
    for (const Case& c : cases) {
        const boost::xtime next = agent.nextActTime(at(10, 0), c.lastAct);
        EXPECT_EQ(next.sec, c.expected.sec) << c.lastAct.nsec;
        EXPECT_EQ(next.nsec, c.expected.nsec) << c.lastAct.nsec;
    }
    const boost::xtime carried = agent.nextActTime(at(10, 995000000), at(0, 0));
    EXPECT_EQ(carried.sec, 11);
    EXPECT_EQ(carried.nsec, 5000000);
}

TEST(AgentTest, TheEndOfTheLinkWakesAndEndsEveryLoop) {
    struct Case {
        const char* name;
        int perceptions;  // sent before the link ends
        std::function<void(FakeServer&)> end;
    };
    const Case cases[] = {
        {"close while the think and act loops wait", 0, [](FakeServer& s) { s.close(); }},
        {"close after perceptions", 3, [](FakeServer& s) { s.close(); }},
        {"reset after perceptions", 3, [](FakeServer& s) { s.reset(); }},
        {"frame of length 0", 2, [](FakeServer& s) { s.sendRaw(FakeServer::header(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        ASSERT_NO_FATAL_FAILURE(connectTo(server));
        TestAgent agent;
        agent.mDecision = boost::make_shared<TextAction>("(he1 0)");
        agent.startRunning();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            LoopRun run(agent);
            for (int i = 0; i < c.perceptions; ++i) {
                ASSERT_TRUE(server.sendFrame(nextMessage()));
                std::this_thread::sleep_for(40ms);
            }
            // Long enough for both loops to be waiting again.
            std::this_thread::sleep_for(100ms);
            c.end(server);
            run.waitForEnd();
        }
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(agent.isRunning());
        EXPECT_THAT(err, testing::Not(HasSubstr("Thread] stops")));
    }
}

TEST(AgentTest, ABadFrameEndsTheLinkSoThatAnActStuckInASendEndsToo) {
    // The server stops reading while the agent sends more than the socket buffers hold: the act
    // loop blocks in its send. When the sense loop then ends on a bad frame, the link must be
    // shut down, or that send, and the final join with it, would wait for ever.
    struct Case {
        const char* name;
        std::uint32_t length;
    };
    const Case cases[] = {{"frame above the limit", 2 * 1024 * 1024}, {"frame of length 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        ASSERT_NO_FATAL_FAILURE(connectTo(server));
        TestAgent agent;
        agent.mDecision = boost::make_shared<TextAction>(std::string(64 * 1024 * 1024, ' '));
        agent.startRunning();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            LoopRun run(agent);
            ASSERT_TRUE(server.sendFrame(nextMessage()));
            std::this_thread::sleep_for(300ms);  // the act falls due and fills the buffers
            ASSERT_TRUE(server.sendRaw(FakeServer::header(c.length)));
            run.waitForEnd();
        }
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(agent.isRunning());
        EXPECT_THAT(err, testing::Not(HasSubstr("Thread] stops")));
    }
}

TEST(AgentTest, ANullActionIsReportedAtEveryActTimeAndNothingIsSent) {
    FakeServer server;
    ASSERT_NO_FATAL_FAILURE(connectTo(server));
    TestAgent agent;  // think decides nothing
    agent.startRunning();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::optional<std::string> command;
    {
        LoopRun run(agent);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(server.sendFrame(nextMessage()));
            std::this_thread::sleep_for(40ms);
        }
        command = server.receiveFrame(300ms);
        server.close();
    }
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(command) << *command;
    EXPECT_THAT(err, HasSubstr("[Error] do not know what to do!\n"));
    EXPECT_THAT(err, testing::Not(HasSubstr("[Think Thread]")));
}

TEST(AgentTest, APerceptionThatArrivesWhileAnActIsSentGetsAnActOfItsOwn) {
    FakeServer server;
    ASSERT_NO_FATAL_FAILURE(connectTo(server));
    TestAgent agent;
    agent.mDecision = boost::make_shared<SlowFirstAction>();
    agent.startRunning();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::optional<std::string> first;
    std::optional<std::string> second;
    std::optional<std::string> third;
    {
        LoopRun run(agent);
        // The first act falls due 10 ms after the first perception and is busy for a second;
        // the second perception arrives meanwhile.
        ASSERT_TRUE(server.sendFrame(nextMessage()));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(server.sendFrame(nextMessage()));
        first = server.receiveFrame(5s);
        second = server.receiveFrame(5s);
        third = server.receiveFrame(300ms);
        server.close();
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "(he1 0)");
    EXPECT_EQ(second, "(he1 0)") << "the second perception got no act";
    EXPECT_FALSE(third) << "more acts than perceptions";
}

TEST(AgentTest, InReplayAnActionIsRecordedButNotSentAndANullOneIsNotRecorded) {
    TempFiles files;
    CommUnit::GetSingleton().connect(files.write("replay.log", nextMessage() + "\n"), -1);
    TestAgent agent;
    EXPECT_EQ(agent.lastAction(), nullptr);
    const auto action = boost::make_shared<TextAction>("(he1 0)");
    EXPECT_TRUE(agent.perform(action));
    EXPECT_EQ(agent.lastAction(), action);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(agent.perform(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Error] do not know what to do!\n");
    EXPECT_EQ(agent.lastAction(), action);

    ASSERT_NE(agent.sense(), nullptr);
    EXPECT_EQ(agent.sense(), nullptr);
}

TEST(AgentTest, AReplayThinksAboutEveryMessageOfTheLogInTurn) {
    /** An agent that counts its thinks and takes a while over each. */
    class SlowThinker : public TestAgent {
    public:
        boost::shared_ptr<action::Action> think() override {
            ++mThinks;
            std::this_thread::sleep_for(200us);
            return mDecision;
        }
        std::atomic<int> mThinks{0};
    };
    constexpr int kMessages = 200;
    std::string log;
    for (int i = 0; i < kMessages; ++i)
        log += nextMessage() + "\n";
    TempFiles files;
    CommUnit::GetSingleton().connect(files.write("replay.log", log), -1);
    SlowThinker agent;
    agent.startRunning();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        LoopRun run(agent);
    }
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(agent.mThinks.load(), kMessages) << err;
}

class AgentWithNaoTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {};

TEST_F(AgentWithNaoTest, TheWorldModelPredictsTheJointsFromTheAgentsLastAction) {
    TestAgent agent;  // no link: perform records the action and sends nothing
    const auto turnHead = boost::make_shared<action::JointAction>();
    turnHead->set4Search(0, 90);  // degrees per second
    ASSERT_TRUE(agent.perform(turnHead));

    core::WorldModel& worldModel = core::WorldModel::GetSingleton();
    for (const char* message :
         {"(time (now 0.02))(HJ (n hj1) (ax 0))", "(time (now 0.04))(HJ (n hj1) (ax 0))"})
        ASSERT_TRUE(worldModel.update(boost::make_shared<perception::Perception>(message))) << message;
    // One cycle of 0.02 s at 90 degrees per second.
    EXPECT_NEAR(worldModel.mPredictedPerception.mJointPerception.jointAng(0), 1.8f, 1e-3f);
}
