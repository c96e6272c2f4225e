// The real agent as the goalkeeper (number 1) through a whole game in miniature: recorded server
// messages whose play mode is rewritten to run BeforeKickOff, KickOff, PlayOn, a goal of ours and
// GameOver, fed to it one by one by a fake server that checks every command it answers with.
#include <optional>
#include <regex>
#include <string>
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

using namespace std::chrono_literals;
using e2e::AgentProcess;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr auto kStartTimeout = 60s;
constexpr auto kFrameTimeout = 10s;
constexpr auto kExitTimeout = 30s;

/** The keeper's formation entry's beam places, as the agent must send them. */
struct KeeperBeams {
    std::string start, beforeKickOff, ourGoal;
};

KeeperBeams keeperBeams() {
    configuration::Formation formation;
    testing::internal::CaptureStdout();
    formation.loadFile(std::string(QOR_SOURCE_DIR) + "formation.conf");
    testing::internal::GetCapturedStdout();
    formation.setMyFormation("2v2", 1);
    const auto& keeper = *formation.getMyFormationData();
    return {action::BeamAction(keeper.beforeKickOffBeam).command(),
            action::BeamAction(keeper.beforeKickOffBeam + math::Vector3f(-0.2f, 0.3f, 0)).command(),
            action::BeamAction(keeper.ourGoalBeam).command()};
}

/** The recorded message with its play mode replaced and the left side's score set. */
std::string withPlayMode(const std::string& line, const std::string& mode, int scoreLeft) {
    std::string out = std::regex_replace(line, std::regex(R"(\(pm [A-Za-z_]+\))"), "(pm " + mode + ")");
    return std::regex_replace(out, std::regex(R"(\(sl [0-9]+\))"), "(sl " + std::to_string(scoreLeft) + ")");
}

/**
 * The goalkeeper's team message: the left side's letter and a time stamp, then the strategy
 * mode, the pass zone and the designated number 4 ("E").
 */
bool hasKeeperSay(const std::string& command) {
    return std::regex_search(command, std::regex(R"(\(say L[0-9]+,SD[0-9]+[A-Z][A-Z]E\))"));
}

TEST(GameReplayEndToEndTest, TheGoalkeeperPlaysEveryModeOfAGameAndSaysItsMessageEveryCycle) {
    SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE);
    const std::vector<std::string> lines = testsupport::readLines(testsupport::samplePath("left-startup.txt"));
    if (lines.size() < 40)
        GTEST_SKIP() << "the recorded messages left-startup.txt are not in " << QOR_SERVER_SAMPLES_DIR;
    ASSERT_THAT(lines[2], HasSubstr("(unum 1)"));
    const KeeperBeams beams = keeperBeams();

    FakeServer server;
    AgentProcess agent({"-p", std::to_string(server.port()), "-s", "127.0.0.1", "-u", "1"}, QOR_SOURCE_DIR);
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(server.accept(kStartTimeout)) << agent.err();
    ASSERT_TRUE(server.receiveFrame(kStartTimeout)) << agent.err();  // the scene
    ASSERT_TRUE(server.sendFrame(lines[0]));
    const std::optional<std::string> init = server.receiveFrame(kFrameTimeout);
    ASSERT_TRUE(init) << agent.err();
    EXPECT_EQ(*init, "(init (unum 1)(teamname QOR))");
    ASSERT_TRUE(server.sendFrame(lines[1]));
    ASSERT_TRUE(server.sendFrame(lines[2]));
    const std::optional<std::string> joined = server.receiveFrame(kFrameTimeout);
    ASSERT_TRUE(joined) << agent.err();
    EXPECT_EQ(joined->substr(0, beams.start.size()), beams.start);
    // The loops' first act may come before the first think has an action.
    ASSERT_TRUE(server.sendFrame(lines[3]));
    (void)server.receiveFrame(3s);

    struct Phase {
        const char* mode;
        int cycles;
        int scoreLeft;
        std::optional<std::string> beam;  // every command of the phase starts with it; none: never a beam
    };
    const Phase phases[] = {
        {"BeforeKickOff", 6, 0, beams.beforeKickOff},
        {"KickOff_Left", 6, 0, std::nullopt},
        {"PlayOn", 8, 0, std::nullopt},
        {"Goal_Left", 5, 1, beams.ourGoal},
        {"GameOver", 5, 1, std::nullopt},
    };
    std::size_t line = 4;
    for (const Phase& phase : phases) {
        for (int cycle = 0; cycle < phase.cycles; ++cycle, ++line) {
            ASSERT_LT(line, lines.size());
            SCOPED_TRACE(std::string(phase.mode) + " cycle " + std::to_string(cycle));
            ASSERT_TRUE(server.sendFrame(withPlayMode(lines[line], phase.mode, phase.scoreLeft)));
            const std::optional<std::string> command = server.receiveFrame(kFrameTimeout);
            ASSERT_TRUE(command) << agent.err();
            EXPECT_TRUE(hasKeeperSay(*command)) << *command;
            // The first command of a mode may still be the last mode's: the act time comes 10 ms
            // after the message, and a slow think leaves the action before it in place.
            if (cycle == 0)
                continue;
            if (phase.beam)
                EXPECT_THAT(*command, HasSubstr(*phase.beam));
            else
                EXPECT_THAT(*command, Not(HasSubstr("(beam ")));
        }
    }
    server.close();
    const AgentProcess::Result result = agent.wait(kExitTimeout);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << e2e::describe(result) << "\n" << agent.err();
    EXPECT_THAT(agent.out(), HasSubstr("Simulation Finished!\n"));
    EXPECT_THAT(agent.err(), HasSubstr("[ERROR] Player can not hanle playGameOver\n"));
}

}  // namespace
