/*
 * Checks start-up: Configuration reads the command line, loads the formation file, picks the entry
 * of the uniform number and builds the robot model that entry names. A rejected command line makes
 * init() return false, whereas errors in the formation or the robot path leave it as exceptions,
 * typed by the class that reports them. Constructing the singleton prints the banner, so it
 * appears at the first GetSingleton() call in the process. Steps that build a model need the
 * server's scene files and are skipped where those are not installed.
 */
#include "core/configuration/Configuration.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/ClassException.h"
#include "robot/Robot.h"
#include "robot/humanoid/Nao.h"
#include "robot/humanoid/SoccerBot056.h"
#include "robot/humanoid/SoccerBot058.h"
#include "support/ServerModel.h"
#include "support/TempFiles.h"

using configuration::Configuration;
using configuration::Formation;

namespace {

/** Runs init on "qor-pitch" followed by the arguments, with its output captured. */
bool init(const std::vector<std::string>& arguments, std::string* out = nullptr, std::string* err = nullptr) {
    // The pointers refer to the caller's strings, which have to live until init() returns. The
    // final null mirrors the argument array of main() and is left out of the count.
    std::vector<const char*> argv = {"qor-pitch"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The destructor fetches both captures even when init() throws; one left open would break the
    // next, as gtest allows one per stream. It runs after the return expression is evaluated, so
    // the strings hold the complete output. Null pointers discard it.
    struct Restore {
        std::string* out;
        std::string* err;
        ~Restore() {
            const std::string o = testing::internal::GetCapturedStdout();
            const std::string e = testing::internal::GetCapturedStderr();
            if (out)
                *out = o;
            if (err)
                *err = e;
        }
    } restore{out, err};
    return Configuration::GetSingleton().init(static_cast<int>(argv.size() - 1), argv.data());
}

std::string formationWithRobot(const std::string& robot) {
    // An empty robot name leaves the item out altogether, for an entry that names no robot. Only
    // player 3 has a home position, which lets a test tell the two entries apart.
    const std::string item = robot.empty() ? "" : "(robot " + robot + ")";
    return "(formation 2v2 (player 0 " + item + ") (player 3 " + item + " (home 1 2 3)))";
}

}  // namespace

TEST(ConfigurationTest, ConstructionPrintsTheBannerAndLoadsNothing) {
    // The capture has to start before the first use of the singleton; an earlier use in the same
    // process would leave no banner to capture.
    testing::internal::CaptureStdout();
    const Configuration& configuration = Configuration::GetSingleton();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("  Version: "));
    EXPECT_THAT(out, testing::HasSubstr("  Build Time: "));
    EXPECT_TRUE(configuration.getFormation().getFormations().empty());
    EXPECT_EQ(configuration.getFormation().getMyFormationData(), nullptr);
    EXPECT_EQ(configuration.getOptions().getTeamName(), "QOR");
}

TEST(ConfigurationTest, InitWithoutArgumentsTakesEntryZeroOfTheProjectFormation) {
    SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE);
    std::string out;
    ASSERT_TRUE(init({}, &out));
    EXPECT_THAT(out, testing::HasSubstr("load formation: formation.conf\n"));
    const Formation::FormationData* mine = Configuration::GetSingleton().getFormation().getMyFormationData();
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(Configuration::isSupportedRobot(mine->robot)) << mine->robot;
    ASSERT_NE(robot::Robot::mTheRobot, nullptr);
    EXPECT_EQ(robot::Robot::mTheRobot->getFileName(), mine->robot);
}

TEST(ConfigurationTest, InitSelectsTheEntryOfTheUniformNumber) {
    SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE);
    TempFiles files;
    const std::string path = files.write("f.conf", formationWithRobot(Configuration::NAO_ROBOT_PATH));
    ASSERT_TRUE(init({"-f", path, "-u", "3"}));
    const Configuration& configuration = Configuration::GetSingleton();
    EXPECT_EQ(configuration.getOptions().getUnum(), 3u);
    ASSERT_NE(configuration.getFormation().getMyFormationData(), nullptr);
    EXPECT_EQ(configuration.getFormation().getMyFormationData()->home, (math::TVector<float, 3>(1, 2, 3)));
}

TEST(ConfigurationTest, InitStopsAtARejectedCommandLineBeforeReadingAnyFile) {
    TempFiles files;
    const std::string path = files.write("f.conf", formationWithRobot(Configuration::NAO_ROBOT_PATH));
    // Each list begins with a readable formation file, so the refusal comes from the last option.
    // The team name would close the brackets of the init message and add a command of its own,
    // 70000 exceeds the 16-bit port range, and 12 is one above the highest number accepted.
    const std::vector<std::string> rejected[] = {
        {"-f", path, "-u", "3", "--bogus"}, {"-f", path, "-t", "x))(say hi"}, {"-f", path, "-s", "../../x"},
        {"-f", path, "-p", "70000"},        {"-f", path, "-u", "12"},
    };
    for (const std::vector<std::string>& arguments : rejected) {
        std::string out;
        std::string err;
        EXPECT_FALSE(init(arguments, &out, &err)) << arguments.back();
        EXPECT_NE(err, "") << arguments.back();
        EXPECT_THAT(out, testing::Not(testing::HasSubstr("load formation"))) << arguments.back();
    }
    const Configuration& configuration = Configuration::GetSingleton();
    // A refusal leaves the options as they were: -u 3 in the first list is valid on its own, yet
    // the number is still 0 and the file name still the default.
    EXPECT_TRUE(configuration.getFormation().getFormations().empty());
    EXPECT_EQ(configuration.getOptions().getUnum(), 0u);
    EXPECT_EQ(configuration.getOptions().getFormationConf(), "formation.conf");
}

TEST(ConfigurationTest, EveryModelPathBuildsItsModelAndAnyOtherRobotPathThrows) {
    struct Case {
        std::string robot;
        const char* message;    // empty: accepted
        const char* modelFile;  // the scene the model reads; null for a path that is refused
        bool (*isModel)(const robot::Robot*);
    };
    // Two refused paths are near misses of the Nao path, one of them by a trailing slash only, so
    // a path has to match exactly.
    const Case cases[] = {
        {Configuration::NAO_ROBOT_PATH, "", robot::humanoid::Nao::MODEL_FILE,
         [](const robot::Robot* r) { return dynamic_cast<const robot::humanoid::Nao*>(r) != nullptr; }},
        {Configuration::SOCCERBOT056_ROBOT_PATH, "", robot::humanoid::SoccerBot056::MODEL_FILE,
         [](const robot::Robot* r) {
             return dynamic_cast<const robot::humanoid::SoccerBot056*>(r) != nullptr;
         }},
        {Configuration::SOCCERBOT058_ROBOT_PATH, "", robot::humanoid::SoccerBot058::MODEL_FILE,
         [](const robot::Robot* r) {
             return dynamic_cast<const robot::humanoid::SoccerBot058*>(r) != nullptr;
         }},
        {"rsg/agent/nao.rsg",
         "The robot rsg/agent/nao.rsg"
         "is not support!",
         nullptr, nullptr},
        {"rsg/agent/nao/nao.rsg/",
         "The robot rsg/agent/nao/nao.rsg/"
         "is not support!",
         nullptr, nullptr},
        {"", "The robot is not support!", nullptr, nullptr},  // an entry without a robot item
    };
    for (const Case& c : cases) {
        // Refused paths have no scene file and are checked on any machine; an accepted one is
        // passed over where its scene is absent, since building the model reads it.
        if (c.modelFile && !testsupport::serverHas(c.modelFile)) {
            std::cout << "[ SKIPPED  ] " << c.robot << ": its scene is not installed" << std::endl;
            continue;
        }
        TempFiles files;
        const std::string path = files.write("f.conf", formationWithRobot(c.robot));
        std::string message;
        try {
            EXPECT_TRUE(init({"-f", path}));
        } catch (const ClassException<Configuration>& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.robot;
        if (c.isModel) {
            // Each accepted path replaces the model of the one before.
            EXPECT_TRUE(c.isModel(robot::Robot::mTheRobot)) << c.robot;
        }
    }
}

TEST(ConfigurationTest, MissingServerDataNamesTheFileAndTheSettingThatMovesIt) {
    TempFiles data;
    const std::string dataDir = data.path("");
    const std::string robot = Configuration::NAO_ROBOT_PATH;
    std::string message;
    try {
        Configuration::checkServerData(dataDir, robot);
    } catch (const ClassException<Configuration>& e) {
        message = e.what();
    }
    EXPECT_THAT(message, testing::StartsWith("can not find file: " + dataDir + robot + "\n"));
    EXPECT_THAT(message, testing::HasSubstr("not installed in " + dataDir));
    EXPECT_THAT(message, testing::HasSubstr("QOR_SERVER_DATA_DIR"));

    // Once a file exists at the same path the check passes; the short content shows that it needs
    // no full scene.
    std::filesystem::create_directories(data.path("rsg/agent/nao"));
    data.write(robot, "(RSG 0 1)");
    EXPECT_NO_THROW(Configuration::checkServerData(dataDir, robot));
}

TEST(ConfigurationTest, FormationErrorsLeaveInit) {
    TempFiles files;
    const std::string missing = files.path("missing.conf");
    const std::string other =
        files.write("other.conf", "(formation 3v3 (player 0 (robot rsg/agent/nao/nao.rsg)))");
    const std::string noFive = files.write("f.conf", formationWithRobot(Configuration::NAO_ROBOT_PATH));
    // The formation sought by default is 2v2, which the second file lacks; the third has it, but
    // only with players 0 and 3. An exception of another type than Formation's would escape the
    // catch below and fail the test.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-f", missing}, "can not open file: " + missing},
        {{"-f", other}, " can not find formation 2v2"},
        {{"-f", noFive, "-u", "5"}, " can not find num 5 in the formation"},
    };
    for (const auto& [arguments, want] : cases) {
        std::string message;
        try {
            (void)init(arguments);
            ADD_FAILURE() << want;
        } catch (const ClassException<Formation>& e) {
            message = e.what();
        }
        EXPECT_EQ(message, want);
    }
}

/** Runs start-up with --help and standard output sent to standard error, which a death test sees. */
void initWithHelp() {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // Standard output must already be redirected here, because this call may construct the
    // singleton and print the banner.
    Configuration& configuration = Configuration::GetSingleton();
    // The formation file does not exist, so an init() that read it before handling -h would throw
    // instead of exiting with 0.
    const char* argv[] = {"qor-pitch", "-h", "-f", "/nonexistent/formation.conf", nullptr};
    (void)configuration.init(4, argv);
}

TEST(ConfigurationTest, HelpPrintsBannerThenOptionsAndExitsWithZeroWithoutReadingTheFormation) {
    // The statement runs in a child process, and the pattern has to match the whole of its
    // standard error; that is why it begins with the banner and ends in a part that takes the
    // rest.
    EXPECT_EXIT(initWithHelp(), testing::ExitedWithCode(0),
                testing::MatchesRegex("-{74}\n(.|\n)*  Build Time: [^\n]*\n-{74}\n(.|\n)*qor-pitch Options:\n"
                                      "(.|\n)*Generic Options:\n(.|\n)*--formation_conf(.|\n)*"));
}
