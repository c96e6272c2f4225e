// The real agent binary against a fake server on 127.0.0.1, fed with messages recorded from a
// real server: the bytes it sends at start-up, the timing of its commands, how every way the
// link can end finishes the run, and how start-up failures end the process.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/action/BeamAction.h"
#include "core/configuration/Formation.h"
#include "e2e/AgentProcess.h"
#include "robot/humanoid/Nao.h"
#include "support/FakeServer.h"
#include "support/ServerModel.h"
#include "support/ServerSamples.h"
#include "support/TempFiles.h"

using namespace std::chrono_literals;
using e2e::AgentProcess;
using testing::HasSubstr;
using testing::Not;

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build on a loaded machine is slow, and a working agent answers in
// milliseconds, so only a broken one ever waits this long.
constexpr auto kStartTimeout = 60s;
constexpr auto kFrameTimeout = 10s;
constexpr auto kExitTimeout = 30s;

const std::string kScene = "(scene rsg/agent/nao/nao.rsg)";
const std::string kInit = "(init (unum 0)(teamname QOR))";

/** The beam command for entry 0 of the project's formation "2v2", as the agent must send it. */
std::string projectBeam() {
    configuration::Formation formation;
    testing::internal::CaptureStdout();
    formation.loadFile(std::string(QOR_SOURCE_DIR) + "formation.conf");
    testing::internal::GetCapturedStdout();
    formation.setMyFormation("2v2", 0);
    return action::BeamAction(formation.getMyFormationData()->beforeKickOffBeam).command();
}

/** The simulation time of a message as the agent prints a float. */
std::string timeText(const std::string& message) {
    std::smatch match;
    if (!std::regex_search(message, match, std::regex(R"(\(time \(now ([0-9.]+)\)\))")))
        return "?";
    std::ostringstream text;
    text << std::stof(match[1]);
    return text.str();
}

/** True for joint speed lists only: "(NAME SPEED)" lists, one per effector and more. */
bool isJointCommand(const std::string& command) {
    return std::regex_match(command, std::regex(R"((\([a-z0-9]+ -?[0-9.e+-]+\))+)"));
}

/**
 * True for the command of a decision cycle: the head command first (both head joints, every body
 * joint at 0), then a beam or none, then the body speeds of the keyframes that put it in its stance.
 */
bool isHeadThenBody(const std::string& command) {
    // Before the kick-off the player beams to its place until it stands there: the beam comes
    // between the head's command and the body's.
    const std::string joints = std::regex_replace(command, std::regex(R"(\(beam [-0-9.e ]+\))"), "");
    return isJointCommand(joints) &&
           std::regex_search(joints, std::regex(R"(^\(he1 [^)]+\)\(he2 [^)]+\)(\(([rl][al]e[0-9]) 0\))+\(rae1 )"));
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** A port on 127.0.0.1 where nothing listens: a socket bound to it and not listening holds it. */
class RefusingPort {
public:
    RefusingPort() : mSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            mPort = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (mSocket >= 0)
            ::close(mSocket);
    }
    unsigned short port() const { return mPort; }

private:
    int mSocket;
    unsigned short mPort = 0;
};

class AgentEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE);
        mLines = testsupport::readLines(testsupport::samplePath("left-startup.txt"));
        if (mLines.size() < 40)
            GTEST_SKIP() << "the recorded messages left-startup.txt are not in " << QOR_SERVER_SAMPLES_DIR;
        // The recording's third message assigns the uniform number: the beam follows it.
        ASSERT_THAT(mLines[2], HasSubstr("(unum 1)"));
        ASSERT_THAT(mLines[1], Not(HasSubstr("unum")));
    }

    static std::vector<std::string> linkArguments(const FakeServer& server,
                                                  std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"-p", std::to_string(server.port()), "-s", "127.0.0.1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    /**
     * The start-up exchange: the scene request, the first perception and the init command, a
     * message without and one with the uniform number, then the beam with the start-up
     * keyframes' body speeds, and nothing before it.
     */
    void joinGame(FakeServer& server, const AgentProcess& agent) {
        ASSERT_TRUE(server.accept(kStartTimeout)) << agent.err();
        const std::optional<std::string> scene = server.receiveFrame(kStartTimeout);
        ASSERT_TRUE(scene) << agent.err();
        EXPECT_EQ(*scene, kScene);
        ASSERT_TRUE(server.sendFrame(mLines[0]));
        const std::optional<std::string> init = server.receiveFrame(kFrameTimeout);
        ASSERT_TRUE(init) << agent.err();
        EXPECT_EQ(*init, kInit);
        ASSERT_TRUE(server.sendFrame(mLines[1]));
        ASSERT_TRUE(server.sendFrame(mLines[2]));
        const std::optional<std::string> beam = server.receiveFrame(kFrameTimeout);
        ASSERT_TRUE(beam) << agent.err();
        const std::string expected = projectBeam();
        EXPECT_EQ(beam->substr(0, expected.size()), expected);
        EXPECT_TRUE(isJointCommand(beam->substr(expected.size()))) << *beam;
    }

    /**
     * The loops' first cycle: the first act may come before the first think has an action (then
     * nothing is sent for it), so its answer is awaited without being required.
     */
    void warmUp(FakeServer& server, std::size_t line) {
        ASSERT_TRUE(server.sendFrame(mLines[line]));
        (void)server.receiveFrame(3s);
    }

    /** Waits for the end of the agent and checks it finished a match normally. */
    static void expectFinished(AgentProcess& agent) {
        const AgentProcess::Result result = agent.wait(kExitTimeout);
        EXPECT_TRUE(result.exited && result.exitCode == 0) << e2e::describe(result) << "\n" << agent.err();
        EXPECT_THAT(agent.out(), HasSubstr("Start run threads\n"));
        EXPECT_THAT(agent.out(), HasSubstr("Simulation Finished!\n"));
        EXPECT_THAT(agent.err(), Not(HasSubstr("Thread] stops")));
    }

    std::vector<std::string> mLines;
};

TEST_F(AgentEndToEndTest, JoinsThenAnswersEveryPerceptionTenMillisecondsLaterUntilTheServerCloses) {
    FakeServer server;
    AgentProcess agent(linkArguments(server), QOR_SOURCE_DIR);
    ASSERT_TRUE(agent.started());
    ASSERT_NO_FATAL_FAILURE(joinGame(server, agent));
    ASSERT_NO_FATAL_FAILURE(warmUp(server, 3));

    // Lock-step: one perception, then its command. A second command for one perception would
    // arrive at once after the next one is sent, well before the act time.
    std::vector<std::size_t> sent;
    for (std::size_t line = 4; line < 16; ++line)
        sent.push_back(line);
    sent.push_back(15);  // the same time again: the world model refuses it, the act goes on
    for (std::size_t line = 16; line < 20; ++line)
        sent.push_back(line);
    std::vector<double> delays;
    for (const std::size_t line : sent) {
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(server.sendFrame(mLines[line]));
        const std::optional<std::string> command = server.receiveFrame(kFrameTimeout);
        ASSERT_TRUE(command) << "no command for line " << line + 1 << "\n" << agent.err();
        delays.push_back(millisecondsSince(start));
        EXPECT_TRUE(isHeadThenBody(*command)) << *command;
    }
    EXPECT_FALSE(server.receiveFrame(300ms)) << "a command without a perception";

    // The act time is 10 ms after the arrival: never earlier; later by the scheduling only.
    for (std::size_t i = 0; i < delays.size(); ++i)
        EXPECT_GE(delays[i], 9.0) << "command " << i;
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LT(sorted[sorted.size() / 2], 150.0) << "median delay of the commands";

    server.close();
    expectFinished(agent);
    EXPECT_THAT(agent.out(), HasSubstr("Create Robot: rsg/agent/nao/nao.rsg\n"));
    EXPECT_THAT(agent.err(),
                HasSubstr("[Think Thread] the perception @ " + timeText(mLines[15]) + " is skipped.\n"));
}

TEST_F(AgentEndToEndTest, EveryWayTheLinkEndsFinishesTheRunCleanly) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> end;
        const char* error;  // expected on standard error; empty: nothing in particular
    };
    const Case cases[] = {
        {"close with unread commands", [](FakeServer& s) { s.close(); }, ""},
        {"reset", [](FakeServer& s) { s.reset(); }, ""},
        {"close in the middle of a frame",
         [](FakeServer& s) {
             s.sendRaw(FakeServer::header(200) + "(time (now");
             std::this_thread::sleep_for(50ms);
             s.close();
         },
         ""},
        // The agent itself ends these; the server stays.
        {"oversized length header",
         [](FakeServer& s) { s.sendRaw(FakeServer::header(0xfffffff0u) + "(time"); },
         "[ERROR] the server announced a message of 4294967280 bytes"},
        {"frame of length 0", [](FakeServer& s) { s.sendRaw(FakeServer::header(0)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        AgentProcess agent(linkArguments(server), QOR_SOURCE_DIR);
        ASSERT_TRUE(agent.started());
        ASSERT_NO_FATAL_FAILURE(joinGame(server, agent));
        // Perceptions a cycle apart, their commands left unread.
        for (std::size_t line = 3; line < 13; ++line) {
            ASSERT_TRUE(server.sendFrame(mLines[line]));
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(100ms);
        c.end(server);
        expectFinished(agent);
        if (*c.error) {
            EXPECT_THAT(agent.err(), HasSubstr(c.error));
        }
    }
}

TEST_F(AgentEndToEndTest, StartUpFailuresEndWithAClearMessageAndAFailureStatus) {
    TempFiles files;
    const std::string malformed =
        files.write("malformed.conf", "(formation 2v2 (player 0 (robot rsg/agent/nao/nao.rsg)");
    const std::string unknownRobot =
        files.write("robot.conf", "(formation 2v2 (player 0 (robot rsg/agent/nao.rsg)))");
    const std::string formation = std::string(QOR_SOURCE_DIR) + "formation.conf";
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    const Case cases[] = {
        {{"-t", "bad name"}, 2, "[ERROR] the team name \"bad name\" is not valid"},
        {{"-t", "x))(say hi"}, 2, "[ERROR] the command line is rejected"},
        {{"--bogus"}, 2, "unrecognised option '--bogus'"},
        {{"-p"}, 2, "[ERROR] the command line is rejected"},
        {{"-u", "12"}, 2, "[ERROR] the uniform number 12 is not valid"},
        {{"-f", "/nonexistent/formation.conf"}, 1, "can not open file: /nonexistent/formation.conf\n"},
        {{"-f", malformed}, 1, " a error in the formation file.\n"},
        {{"-f", unknownRobot}, 1, "[ERROR] The robot rsg/agent/nao.rsgis not support!\n"},
        {{"-u", "7", "-f", unknownRobot}, 1, " can not find num 7 in the formation\n"},
        {{"-p", std::to_string(refusing.port()), "-s", "127.0.0.1", "-f", formation},
         1,
         "Connect failed (connect())"},
        // Replay of a log that is not there (the working directory has no logs/).
        {{"-p", "0", "-f", formation}, 1, "can not open file: logs/QOR-0/localhost.log\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        AgentProcess agent(c.arguments, files.path(""));
        ASSERT_TRUE(agent.started());
        const AgentProcess::Result result = agent.wait(kExitTimeout);
        EXPECT_TRUE(result.exited && result.exitCode == c.exitCode) << e2e::describe(result) << "\n"
                                                                    << agent.err();
        EXPECT_THAT(agent.err(), HasSubstr(c.error));
        EXPECT_THAT(agent.out(), Not(HasSubstr("Simulation Finished!")));
    }
}

TEST_F(AgentEndToEndTest, ALinkThatEndsBeforeTheUniformNumberFailsTheStart) {
    FakeServer server;
    AgentProcess agent(linkArguments(server), QOR_SOURCE_DIR);
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(server.accept(kStartTimeout));
    ASSERT_EQ(server.receiveFrame(kStartTimeout), kScene);
    ASSERT_TRUE(server.sendFrame(mLines[0]));
    ASSERT_EQ(server.receiveFrame(kFrameTimeout), kInit);
    ASSERT_TRUE(server.sendFrame(mLines[1]));
    server.close();
    const AgentProcess::Result result = agent.wait(kExitTimeout);
    EXPECT_TRUE(result.exited && result.exitCode == 1) << e2e::describe(result) << "\n" << agent.err();
    EXPECT_THAT(agent.err(), HasSubstr("[ERROR] the agent could not join the game\n"));
}

TEST_F(AgentEndToEndTest, HelpPrintsTheBannerAndTheOptionsAndExitsWithZero) {
    TempFiles empty;  // no formation file here: help reads none
    AgentProcess agent({"-h"}, empty.path(""));
    ASSERT_TRUE(agent.started());
    const AgentProcess::Result result = agent.wait(kExitTimeout);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << e2e::describe(result) << "\n" << agent.err();
    const std::string out = agent.out();
    EXPECT_THAT(out, HasSubstr("  Version: "));
    EXPECT_THAT(out, HasSubstr("qor-pitch Options:\n"));
    EXPECT_THAT(out, HasSubstr("-f [ --formation_conf ] arg (=formation.conf)"));
    EXPECT_LT(out.find("  Build Time: "), out.find("qor-pitch Options:"));
    EXPECT_EQ(agent.err(), "");
}

TEST_F(AgentEndToEndTest, LogsEveryMessageAndReplaysTheLogWithoutAServer) {
    TempFiles work;
    // The agent makes the log's folder itself.
    const std::string logDir = work.path("logs/QOR-0");
    const std::string formation = std::string(QOR_SOURCE_DIR) + "formation.conf";

    // A short match with logging on.
    std::string expectedLog;
    {
        FakeServer server;
        AgentProcess agent(linkArguments(server, {"-o", "-f", formation}), work.path(""));
        ASSERT_TRUE(agent.started());
        ASSERT_NO_FATAL_FAILURE(joinGame(server, agent));
        for (std::size_t line = 0; line < 3; ++line)
            expectedLog += mLines[line] + "\n";
        ASSERT_NO_FATAL_FAILURE(warmUp(server, 3));
        expectedLog += mLines[3] + "\n";
        for (std::size_t line = 4; line < 30; ++line) {
            ASSERT_TRUE(server.sendFrame(mLines[line]));
            ASSERT_TRUE(server.receiveFrame(kFrameTimeout)) << agent.err();
            expectedLog += mLines[line] + "\n";
        }
        server.close();
        expectFinished(agent);
        EXPECT_THAT(agent.out(), HasSubstr("write messages to file logs/QOR-0/127.0.0.1.log\n"));
    }
    const std::string logPath = logDir + "/127.0.0.1.log";
    std::ifstream in(logPath, std::ios::binary);
    std::ostringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str(), expectedLog);

    // The replay: the same start-up from the file, no socket, to the end of the log.
    {
        AgentProcess agent({"-p", "0", "-s", "127.0.0.1", "-f", formation}, work.path(""));
        ASSERT_TRUE(agent.started());
        expectFinished(agent);
        EXPECT_THAT(agent.out(), HasSubstr("Start as offcilent, from file: logs/QOR-0/127.0.0.1.log\n"));
        EXPECT_THAT(agent.out(), Not(HasSubstr("connect to")));
    }

    // Without the message that gives the uniform number the start-up cannot complete.
    std::ofstream(logPath, std::ios::binary | std::ios::trunc) << mLines[0] << "\n" << mLines[1] << "\n";
    {
        AgentProcess agent({"-p", "0", "-s", "127.0.0.1", "-f", formation}, work.path(""));
        ASSERT_TRUE(agent.started());
        const AgentProcess::Result result = agent.wait(kExitTimeout);
        EXPECT_TRUE(result.exited && result.exitCode == 1) << e2e::describe(result) << "\n" << agent.err();
        EXPECT_THAT(agent.out(), Not(HasSubstr("Simulation Finished!")));
    }
}

}  // namespace
