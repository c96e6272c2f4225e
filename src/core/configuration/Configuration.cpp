/*
 * Takes start-up from the command line to a robot model: the options name the formation file and
 * the uniform number, the chosen formation entry names the robot, and its path selects the model
 * class. Each step needs the result of the one before, so the order in init() is fixed.
 */
#include "core/configuration/Configuration.h"

#include <filesystem>
#include <system_error>

#include "lib/ClassException.h"
#include "robot/Robot.h"
#include "robot/humanoid/Nao.h"
#include "robot/humanoid/SoccerBot056.h"
#include "robot/humanoid/SoccerBot058.h"

namespace configuration {

const char* const Configuration::NAO_ROBOT_PATH = "rsg/agent/nao/nao.rsg";
const char* const Configuration::SOCCERBOT056_ROBOT_PATH = "rsg/agent/soccerbot056.rsg";
const char* const Configuration::SOCCERBOT058_ROBOT_PATH = "rsg/agent/soccerbot058/soccerbot.rsg";

Configuration::Configuration() {
    mOptions.greetings();
}

bool Configuration::init(int argc, const char* const argv[]) {
    if (!mOptions.parseCmdLine(argc, argv))
        return false;
    // Loaded first, because the next call selects this player's entry from it.
    mFormation.loadFile(mOptions.getFormationConf());
    mFormation.setMyFormation("2v2", mOptions.getUnum());
    setupRobot(mFormation.getMyFormationData()->robot);
    return true;
}

bool Configuration::isSupportedRobot(const std::string& robotPath) {
    return robotPath == NAO_ROBOT_PATH || robotPath == SOCCERBOT056_ROBOT_PATH ||
           robotPath == SOCCERBOT058_ROBOT_PATH;
}

void Configuration::setupRobot(const std::string& robotPath) {
    if (!isSupportedRobot(robotPath))
        throw ClassException<Configuration>("The robot " + robotPath + "is not support!");
    // Both checks come before createRobotModel(), so a refused path or a missing scene file leaves
    // the present model in place.
    checkServerData(QOR_SERVER_DATA_DIR, robotPath);
    createRobotModel(robotPath);
}

void Configuration::checkServerData(const std::string& dataDir, const std::string& robotPath) {
    // Plain joining, which is why dataDir has to end with a slash: "/data/" and "rsg/a.rsg" give
    // "/data/rsg/a.rsg".
    const std::string path = dataDir + robotPath;
    // With an error code the test returns false instead of throwing, so a path that cannot be
    // examined also ends in the message below.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return;
    throw ClassException<Configuration>(
        "can not find file: " + path +
        "\n  The simulation server's data (its robot scene files) is not installed in " + dataDir +
        ". Install the simulation server (rcssserver3d) there, or build the agent with the setting " +
        "QOR_SERVER_DATA_DIR naming the server's data directory (scripts/run.sh and scripts/team.sh take it "
        "from " +
        "the environment variable QOR_SERVER_DATA_DIR).");
}

void Configuration::createRobotModel(const std::string& robotPath) {
    // The model is the process's one robot: the old one goes first. Building the new one reads
    // its scene files; their errors pass on to main, leaving no model behind.
    robot::Robot::destrut();
    // These branches must cover every path isSupportedRobot() accepts; an accepted path without a
    // branch would pass the checks and get no new model.
    if (robotPath == SOCCERBOT056_ROBOT_PATH)
        robot::Robot::mTheRobot = new robot::humanoid::SoccerBot056();
    else if (robotPath == SOCCERBOT058_ROBOT_PATH)
        robot::Robot::mTheRobot = new robot::humanoid::SoccerBot058();
    else if (robotPath == NAO_ROBOT_PATH)
        robot::Robot::mTheRobot = new robot::humanoid::Nao();
}

}  // namespace configuration
