#include "core/configuration/Options.h"

#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using configuration::Options;

namespace {

struct Values {
    std::string server;
    int port;
    std::string teamName;
    unsigned unum;
    std::string formationConf;
    bool offClient;
};

const Values kDefaults = {"localhost", 3100, "QOR", 0, "formation.conf", false};

void expectValues(const Options& options, const Values& want, const std::string& context) {
    EXPECT_EQ(options.getServer(), want.server) << context;
    EXPECT_EQ(options.getPort(), want.port) << context;
    EXPECT_EQ(options.getTeamName(), want.teamName) << context;
    EXPECT_EQ(options.getUnum(), want.unum) << context;
    EXPECT_EQ(options.getFormationConf(), want.formationConf) << context;
    EXPECT_EQ(options.isOffClient(), want.offClient) << context;
}

/** Parses "qor-pitch" followed by the arguments; the standard error text goes to err. */
bool parse(Options& options, const std::vector<std::string>& arguments, std::string* err = nullptr) {
    std::vector<const char*> argv = {"qor-pitch"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const bool ok = options.parseCmdLine(static_cast<int>(argv.size() - 1), argv.data());
    const std::string text = testing::internal::GetCapturedStderr();
    if (err)
        *err = text;
    return ok;
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& a : arguments)
        text += "'" + a + "' ";
    return text;
}

/** Parses with standard output sent to standard error, which a death test sees. */
void parseWithStdoutOnStderr(std::vector<const char*> argv) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    Options options;
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    (void)options.parseCmdLine(argc, argv.data());
}

}  // namespace

TEST(OptionsTest, EveryOptionHasItsDefaultBeforeAndAfterParsingNoArguments) {
    Options options;
    expectValues(options, kDefaults, "before parsing");
    EXPECT_TRUE(parse(options, {}));
    expectValues(options, kDefaults, "no arguments");
    EXPECT_EQ(options.getVariablesMap().count("help"), 0u);

    // A process may be started with an empty argument vector.
    EXPECT_TRUE(options.parseCmdLine(0, nullptr));
    expectValues(options, kDefaults, "empty argument vector");
}

TEST(OptionsTest, AcceptedCommandLinesSetTheirValues) {
    struct Case {
        std::vector<std::string> arguments;
        Values want;
    };
    const Case cases[] = {
        {{"-u", "3", "-t", "Other", "-p", "3200"}, {"localhost", 3200, "Other", 3, "formation.conf", false}},
        {{"--unum", "11", "--teamname", "A_b-9", "--port=65535"},
         {"localhost", 65535, "A_b-9", 11, "formation.conf", false}},
        {{"-p", "0"}, {"localhost", 0, "QOR", 0, "formation.conf", false}},
        {{"--port=-5"}, {"localhost", -5, "QOR", 0, "formation.conf", false}},
        {{"-o"}, {"localhost", 3100, "QOR", 0, "formation.conf", true}},
        {{"--offclient", "-s", "127.0.0.1"}, {"127.0.0.1", 3100, "QOR", 0, "formation.conf", true}},
        {{"--server", "sim-host.example.org"},
         {"sim-host.example.org", 3100, "QOR", 0, "formation.conf", false}},
        {{"-f", "other/formation.conf"}, {"localhost", 3100, "QOR", 0, "other/formation.conf", false}},
        {{"-t", "FifteenCharName"}, {"localhost", 3100, "FifteenCharName", 0, "formation.conf", false}},
    };
    for (const Case& c : cases) {
        Options options;
        std::string err;
        EXPECT_TRUE(parse(options, c.arguments, &err)) << joined(c.arguments) << err;
        EXPECT_EQ(err, "") << joined(c.arguments);
        expectValues(options, c.want, joined(c.arguments));
    }
}

TEST(OptionsTest, RejectedCommandLinesSayWhyAndLeaveOnlyDefaults) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;  // a part of the standard error text
    };
    const Case cases[] = {
        // The parser's own rejections; values before the bad one must not survive.
        {{"-u", "3", "--bogus"}, "unrecognised option '--bogus'"},
        {{"-t", "Other", "-p"}, "the required argument for option '--port' is missing"},
        {{"-u", "3", "-p", "abc"}, "the argument ('abc') for option '--port' is invalid"},
        {{"-p", "99999999999"}, "the argument ('99999999999') for option '--port' is invalid"},
        {{"-u", "3.5"}, "the argument ('3.5') for option '--unum' is invalid"},
        {{"-u", "3", "extra"}, "too many positional options"},
        {{"-o", "yes"}, "too many positional options"},
        // The value checks.
        {{"-u", "3", "-t", "bad name"}, "[ERROR] the team name \"bad name\" is not valid"},
        {{"-t", "../../etc"}, "[ERROR] the team name \"../../etc\" is not valid"},
        {{"-t", "x))(say hi"}, "[ERROR] the team name \"x))(say hi\" is not valid"},
        {{"-t", "SixteenCharNames"}, "[ERROR] the team name \"SixteenCharNames\" is not valid"},
        {{"--teamname", ""}, "[ERROR] the team name \"\" is not valid"},
        {{"-t", "tab\there"}, "[ERROR] the team name \"tab?here\" is not valid"},
        {{"-s", "../../tmp/x"}, "[ERROR] the server host \"../../tmp/x\" is not valid"},
        {{"-s", "host name"}, "[ERROR] the server host \"host name\" is not valid"},
        {{"-s", ".."}, "[ERROR] the server host \"..\" is not valid"},
        {{"--server=-x"}, "[ERROR] the server host \"-x\" is not valid"},
        {{"--server", ""}, "[ERROR] the server host \"\" is not valid"},
        {{"-s", "a;b"}, "[ERROR] the server host \"a;b\" is not valid"},
        {{"-p", "65536"}, "[ERROR] the port 65536 is not valid"},
        {{"-u", "12"}, "[ERROR] the uniform number 12 is not valid: use 0 to 11."},
        {{"--unum=-1"}, "[ERROR] the uniform number 4294967295 is not valid"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string err;
        EXPECT_FALSE(parse(options, c.arguments, &err)) << joined(c.arguments);
        EXPECT_THAT(err, testing::HasSubstr(c.reason)) << joined(c.arguments);
        expectValues(options, kDefaults, joined(c.arguments));
    }

    // Every bad value is named, not only the first.
    Options options;
    std::string err;
    EXPECT_FALSE(parse(options, {"-t", "a b", "-s", "a b", "-p", "70000", "-u", "99"}, &err));
    for (const char* reason : {"team name", "server host", "port 70000", "uniform number 99"})
        EXPECT_THAT(err, testing::HasSubstr(reason));
}

TEST(OptionsTest, AnAcceptedLineAfterARejectedOneIsTaken) {
    Options options;
    EXPECT_FALSE(parse(options, {"-u", "3", "--bogus"}));
    EXPECT_TRUE(parse(options, {"-u", "4"}));
    EXPECT_EQ(options.getUnum(), 4u);
}

TEST(OptionsTest, HelpPrintsTheOptionListAndExitsWithZero) {
    const auto listsEveryOption = testing::AllOf(
        testing::HasSubstr("qor-pitch Options:"), testing::HasSubstr("Generic Options:"),
        testing::HasSubstr("-h [ --help ]"), testing::HasSubstr("Print this message and exit."),
        testing::HasSubstr("-s [ --server ] arg (=localhost)"),
        testing::HasSubstr("-p [ --port ] arg (=3100)"), testing::HasSubstr("-t [ --teamname ] arg (=QOR)"),
        testing::HasSubstr("-u [ --unum ] arg (=0)"),
        testing::HasSubstr("-f [ --formation_conf ] arg (=formation.conf)"),
        testing::HasSubstr("-o [ --offclient ]"), testing::HasSubstr("offclient mode switch."));
    for (const char* help : {"-h", "--help"}) {
        EXPECT_EXIT(parseWithStdoutOnStderr({"qor-pitch", "-u", "3", help}), testing::ExitedWithCode(0),
                    listsEveryOption)
            << help;
    }
}

TEST(OptionsTest, BannerHasItsFixedShape) {
    Options options;
    testing::internal::CaptureStdout();
    options.greetings();
    std::istringstream banner(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(banner, line);)
        lines.push_back(line);

    const std::string rule(74, '-');
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], rule);
    for (int i = 1; i <= 21; ++i) {
        EXPECT_EQ(lines[i].size(), 74u) << "logo line " << i;
        EXPECT_EQ(lines[i].find_first_not_of("# "), std::string::npos) << "logo line " << i;
    }
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23], rule);
    for (int i = 24; i <= 35; ++i)
        EXPECT_EQ(lines[i].substr(0, 2), "  ") << "credits line " << i;
    EXPECT_THAT(lines[35], testing::HasSubstr("README"));
    EXPECT_EQ(lines[36], rule);
    EXPECT_THAT(lines[37], testing::MatchesRegex("  Version: [0-9]+\\.[0-9]+\\.[0-9]+.*"));
    EXPECT_TRUE(std::regex_match(lines[38], std::regex("  Build Time: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} -- "
                                                       "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << lines[38];
    EXPECT_EQ(lines[39], rule);
}
