/*
 * Defines the agent's command-line options with Boost.Program_options, parses them and keeps the
 * accepted values. The constructor registers the options and loads their defaults, so the getters
 * work even before parsing. parseCmdLine reads the line into a local map, and that map replaces
 * the shared one only after the parser and checkValues have both accepted it; either kind of
 * rejection ends in resetToDefaults. The getters read the shared map, while greetings prints fixed
 * text and uses no option value.
 */
#include "core/configuration/Options.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

// The build may name the version; a plain build shows the project's own.
#ifndef QOR_VERSION
#define QOR_VERSION "0.1.0"
#endif

namespace po = boost::program_options;

namespace configuration {
namespace {

// Stands in for argv[0] when the process was started without arguments.
const char* const kProgramName = "qor-pitch";

const char* const kRule = "--------------------------------------------------------------------------";

const char* const kLogo[] = {
    "##########################################################################",
    "##                                                                      ##",
    "##                    ######      ######    ########                    ##",
    "##                  ##      ##  ##      ##  ##      ##                  ##",
    "##                  ##      ##  ##      ##  ##      ##                  ##",
    "##                  ##      ##  ##      ##  ########                    ##",
    "##                  ##  ##  ##  ##      ##  ##  ##                      ##",
    "##                  ##    ##    ##      ##  ##    ##                    ##",
    "##                    ####  ##    ######    ##      ##                  ##",
    "##                                                                      ##",
    "##                                                                      ##",
    "##      ########    ##########  ##########    ########  ##      ##      ##",
    "##      ##      ##      ##          ##      ##          ##      ##      ##",
    "##      ##      ##      ##          ##      ##          ##      ##      ##",
    "##      ########        ##          ##      ##          ##########      ##",
    "##      ##              ##          ##      ##          ##      ##      ##",
    "##      ##              ##          ##      ##          ##      ##      ##",
    "##      ##          ##########      ##        ########  ##      ##      ##",
    "##                                                                      ##",
    "##                                                                      ##",
    "##########################################################################",
};

const char* const kCredits[] = {
    "  qor-pitch: a humanoid soccer agent for the rcssserver3d simulation",
    "  Affiliation: the qor-pitch project",
    "  Coordinators:",
    "    the qor-pitch maintainers",
    "  Members:",
    "    2025  agent core, server link and world model",
    "    2025  robot body model and kinematics",
    "    2025  motion control and keyframes",
    "    2025  soccer behaviour and team play",
    "  Rights:",
    "    Copyright the qor-pitch authors. All rights reserved.",
    "    See README.md for the terms of use and the list of authors.",
};

/** An untrusted value, fit to quote in one line: at most 64 characters, controls shown as '?'. */
std::string printable(const std::string& text) {
    // Cutting comes first, so a very long argument costs no more than 64 steps. The loop works on
    // bytes: a character encoded in several bytes shows as several '?'.
    std::string out = text.substr(0, 64);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    // Replacing characters keeps the length, so the sizes differ only if text was cut. A
    // 70-character value is shown as its first 64 characters and three dots.
    if (text.size() > out.size())
        out += "...";
    return out;
}

// Compares against ASCII ranges because std::isalnum depends on the locale and is undefined for
// negative char values.
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The options must be in mGenericOptions before it is added to the two combined descriptions,
// since add copies the group as it is at that moment. The positional description stays empty,
// which makes the parser reject a stray word that belongs to no option.
Options::Options()
    : mGenericOptions(new po::options_description("Generic Options")),
      mPositionalOptions(new po::positional_options_description()),
      mHiddenOptions(new po::options_description("Hidden Options")),
      mCmdLineOptions(new po::options_description()),
      mVisibleOptions(new po::options_description("qor-pitch Options")) {
    // clang-format off
    mGenericOptions->add_options()
        ("help,h", "Print this message and exit.")
        ("server,s", po::value<std::string>()->default_value("localhost"), "Specify the host of server.")
        ("port,p", po::value<int>()->default_value(3100), "Specify the port number of server.")
        ("teamname,t", po::value<std::string>()->default_value("QOR"), "Specify the teamname of agent.")
        ("unum,u", po::value<unsigned int>()->default_value(0), "Specify the unum of agent.")
        ("formation_conf,f", po::value<std::string>()->default_value("formation.conf"),
         "Specify the formation config file.")
        ("offclient,o", "offclient mode switch.");
    // clang-format on
    mCmdLineOptions->add(*mGenericOptions).add(*mHiddenOptions);
    // This description is what --help prints. The hidden group is left out, so an option placed
    // there would be parsed but not listed.
    mVisibleOptions->add(*mGenericOptions);
    // Every option has its value from the start: whoever reads one before the command line
    // is parsed (or after it was rejected) reads the default, never a missing value.
    resetToDefaults();
}

// Stores an empty list of parsed options. Boost then fills in the default_value of those options
// that have one; help and offclient have none and stay absent from the map.
void Options::resetToDefaults() {
    // A fresh map is needed because store does not overwrite a value that was set explicitly by an
    // earlier store.
    po::variables_map defaults;
    po::store(po::parsed_options(mCmdLineOptions.get()), defaults);
    po::notify(defaults);
    mVariablesMap = defaults;
}

bool Options::parseCmdLine(int argc, const char* const argv[]) {
    // The parser skips argv[0]; a process may be started with an empty argument vector.
    const char* const noArguments[] = {kProgramName, nullptr};
    // Both argc and argv are replaced together, so the parser sees a valid vector holding just the
    // program name and the result is all defaults.
    if (argc < 1 || !argv) {
        argc = 1;
        argv = noArguments;
    }

    // Kept apart from mVariablesMap until everything is accepted, and empty at the start so that
    // nothing from an earlier call carries over.
    po::variables_map values;
    try {
        po::store(po::command_line_parser(argc, argv)
                      .options(*mCmdLineOptions)
                      .positional(*mPositionalOptions)
                      .run(),
                  values);
        po::notify(values);
        // Help is handled before the value checks, so "--help --port 70000" still prints the list.
        // An unknown option beside --help is rejected all the same, because the parser throws
        // first.
        if (values.count("help")) {
            std::cout << *mVisibleOptions << std::endl;
            std::exit(0);
        }
    } catch (const std::exception& e) {
        // A rejected line may have stored some of its values and not others: none is kept.
        std::cerr << e.what() << std::endl;
        // The shared map has not been touched by this line; the reset drops what an earlier
        // accepted line may have left in it.
        resetToDefaults();
        return false;
    }

    if (!checkValues(values)) {
        resetToDefaults();
        return false;
    }
    mVariablesMap = values;
    return true;
}

// Runs through all four checks instead of stopping at the first failure, so the user sees every
// bad value in one go.
bool Options::checkValues(const po::variables_map& values) {
    bool good = true;
    const std::string teamName = values["teamname"].as<std::string>();
    if (!isValidTeamName(teamName)) {
        // The rejected text may hold control characters or be very long, so it goes through
        // printable before it reaches the terminal.
        std::cerr << "[ERROR] the team name \"" << printable(teamName) << "\" is not valid: use 1 to "
                  << MAX_TEAM_NAME_LENGTH << " letters, digits, '_' or '-'." << std::endl;
        good = false;
    }
    const std::string server = values["server"].as<std::string>();
    if (!isValidHost(server)) {
        std::cerr << "[ERROR] the server host \"" << printable(server)
                  << "\" is not valid: use a host name (letters, digits, '.' and '-') or an IPv4 address."
                  << std::endl;
        good = false;
    }
    const int port = values["port"].as<int>();
    if (!isValidPort(port)) {
        std::cerr << "[ERROR] the port " << port
                  << " is not valid: use 1 to 65535, or 0 or less to replay a message log." << std::endl;
        good = false;
    }
    const unsigned unum = values["unum"].as<unsigned int>();
    if (!isValidUnum(unum)) {
        std::cerr << "[ERROR] the uniform number " << unum << " is not valid: use 0 to " << MAX_UNUM << "."
                  << std::endl;
        good = false;
    }
    return good;
}

// Length is counted in bytes, and only ASCII passes, so accented letters are refused. Spaces,
// dots, slashes and quotes are refused too, which matters because the name can become part of a
// path or a command.
bool Options::isValidTeamName(const std::string& name) {
    if (name.empty() || name.size() > MAX_TEAM_NAME_LENGTH)
        return false;
    for (const char c : name)
        if (!isAsciiAlnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

// The empty test comes first because front() needs at least one character. Requiring a letter or
// digit there keeps out a host that starts with '-' and could be read as an option. An IPv4
// address passes by the same character rule, while a ':' as in IPv6 fails.
bool Options::isValidHost(const std::string& host) {
    // The longest name the resolver takes.
    if (host.empty() || host.size() > 253 || !isAsciiAlnum(host.front()))
        return false;
    for (const char c : host)
        if (!isAsciiAlnum(c) && c != '.' && c != '-')
            return false;
    return true;
}

bool Options::isValidPort(int port) {
    // There is no lower bound because 0 and negative values choose the replay: -1 passes, 65536
    // does not.
    return port <= 65535;
}

bool Options::isValidUnum(unsigned unum) {
    // The type is unsigned, so 0, meaning not assigned yet, is the lowest value and passes.
    return unum <= MAX_UNUM;
}

std::string Options::getServer() const {
    // as<T>() must name exactly the type given to po::value in the constructor, otherwise it
    // throws. The same goes for the getters below: changing an option's type means changing its
    // getter and checkValues with it.
    return mVariablesMap["server"].as<std::string>();
}

int Options::getPort() const {
    return mVariablesMap["port"].as<int>();
}

std::string Options::getTeamName() const {
    return mVariablesMap["teamname"].as<std::string>();
}

unsigned Options::getUnum() const {
    return mVariablesMap["unum"].as<unsigned int>();
}

std::string Options::getFormationConf() const {
    return mVariablesMap["formation_conf"].as<std::string>();
}

bool Options::isOffClient() const {
    // The switch takes no value and has no default, so its mere presence in the map is the answer.
    return mVariablesMap.count("offclient") > 0;
}

// Lines end in '\n' and only the last one uses std::endl, so the banner is flushed once, when it
// is complete.
void Options::greetings() const {
    std::cout << kRule << '\n';
    for (const char* line : kLogo)
        std::cout << line << '\n';
    std::cout << '\n' << kRule << '\n';
    for (const char* line : kCredits)
        std::cout << line << '\n';
    // The build time is the moment this source was compiled; rebuilding only other sources leaves
    // it unchanged.
    std::cout << kRule << '\n'
              << "  Version: " << QOR_VERSION << '\n'
              << "  Build Time: " << __DATE__ << " -- " << __TIME__ << '\n'
              << kRule << std::endl;
}

}  // namespace configuration
