#pragma once

#include <string>

#include "core/configuration/Formation.h"
#include "core/configuration/Options.h"
#include "lib/Singleton.h"

namespace configuration {

/**
 * The process-wide configuration: the command-line options and the formation. Constructing it
 * prints the start-up banner; init reads the command line and the formation file and sets up
 * the robot model. Set up once by main before the agent exists, read-only afterwards.
 *
 * A robot path that names no model, or whose scene file the server's data directory lacks, throws
 * ClassException<configuration::Configuration>.
 */
class Configuration : public Singleton<Configuration> {
public:
    /** The robot scene paths the agent can build a model from. */
    static const char* const NAO_ROBOT_PATH;
    static const char* const SOCCERBOT056_ROBOT_PATH;
    static const char* const SOCCERBOT058_ROBOT_PATH;

    /** Builds the options and the formation, then prints the banner. Loads nothing. */
    Configuration();

    /**
     * Parses the command line, loads the formation file, selects this player's entry of the
     * formation "2v2" and sets up its robot model. Returns false, having done nothing else,
     * when the command line is rejected (the reasons are on standard error): start-up must then
     * end with a failure status. Formation errors throw ClassException<configuration::Formation>,
     * an unknown robot path or missing server data ClassException<configuration::Configuration>.
     */
    [[nodiscard]] bool init(int argc, const char* const argv[]);

    const Options& getOptions() const { return mOptions; }
    const Formation& getFormation() const { return mFormation; }
    Formation& getFormation() { return mFormation; }

    /** True for the scene paths of the three robot models (exact comparison). */
    static bool isSupportedRobot(const std::string& robotPath);

    /**
     * Checks that the robot's scene file is there below the server's data directory (dataDir ends
     * with '/'): without the server installed, the model cannot be built, and the agent says what is
     * missing and which build setting (QOR_SERVER_DATA_DIR) points it elsewhere, throwing
     * ClassException<configuration::Configuration>.
     */
    static void checkServerData(const std::string& dataDir, const std::string& robotPath);

private:
    /** Checks the robot path of this player's entry and has its model created. */
    void setupRobot(const std::string& robotPath);
    /** Replaces the current robot model with the model of a supported robot path. */
    void createRobotModel(const std::string& robotPath);

    Options mOptions;
    Formation mFormation;
};

}  // namespace configuration
