#pragma once

#include <string>

#include <boost/program_options.hpp>
#include <boost/shared_ptr.hpp>

namespace configuration {

/**
 * The command-line options of the agent and their values. Part of the process-wide
 * Configuration; filled once at start-up by parseCmdLine, read by every part of the agent after
 * that (no thread changes it while the loops run).
 *
 * The values map always holds a value for every option: the defaults until a command line has
 * been accepted, and again after a rejected one.
 */
class Options {
public:
    /** The highest uniform number a player can have; 0 stands for "not assigned yet". */
    static constexpr unsigned MAX_UNUM = 11;
    /** The longest team name accepted. */
    static constexpr std::size_t MAX_TEAM_NAME_LENGTH = 15;

    Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    /**
     * Parses the command line. --help prints the option list and ends the process with
     * status 0. Returns false when the line is rejected, by the parser (an unknown option, a
     * missing or malformed value) or by the value checks (team name, server host, port,
     * uniform number): the reasons are on standard error, the values are the defaults, and
     * start-up must stop.
     */
    [[nodiscard]] bool parseCmdLine(int argc, const char* const argv[]);

    /** Prints the start-up banner on standard output. */
    void greetings() const;

    /** The parsed values, read by an option's long name. */
    const boost::program_options::variables_map& getVariablesMap() const { return mVariablesMap; }

    std::string getServer() const;
    /** 0 or less: replay a message log instead of connecting. */
    int getPort() const;
    std::string getTeamName() const;
    unsigned getUnum() const;
    std::string getFormationConf() const;
    /** True when every received message is to be logged. */
    bool isOffClient() const;

    /** Letters, digits, '_' and '-', 1 to MAX_TEAM_NAME_LENGTH of them. */
    static bool isValidTeamName(const std::string& name);
    /** A host name (letters, digits, '.' and '-', starting with a letter or digit) or IPv4 address. */
    static bool isValidHost(const std::string& host);
    /** 1 to 65535, or 0 or less for replay. */
    static bool isValidPort(int port);
    static bool isValidUnum(unsigned unum);

private:
    /** Checks the values that end up in a path or a command; prints one line per bad value. */
    static bool checkValues(const boost::program_options::variables_map& values);
    void resetToDefaults();

    boost::shared_ptr<boost::program_options::options_description> mGenericOptions;
    boost::shared_ptr<boost::program_options::positional_options_description> mPositionalOptions;
    boost::shared_ptr<boost::program_options::options_description> mHiddenOptions;
    boost::shared_ptr<boost::program_options::options_description> mCmdLineOptions;
    boost::shared_ptr<boost::program_options::options_description> mVisibleOptions;
    boost::program_options::variables_map mVariablesMap;
};

}  // namespace configuration
