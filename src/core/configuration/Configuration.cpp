#include "core/configuration/Configuration.h"

#include "lib/ClassException.h"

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
    createRobotModel(robotPath);
}

void Configuration::createRobotModel(const std::string& robotPath) {
    // ROBOT MODEL CREATION GOES HERE, once the humanoid models exist:
    //   robot::Robot::destrut();  (drops the current model, if any)
    //   then robot::Robot::mTheRobot = a new model chosen by robotPath:
    //     SOCCERBOT056_ROBOT_PATH -> robot::humanoid::SoccerBot056
    //     SOCCERBOT058_ROBOT_PATH -> robot::humanoid::SoccerBot058
    //     NAO_ROBOT_PATH          -> robot::humanoid::Nao
    // Building a model reads its scene files; their errors pass on to main.
    // Until then no model is created.
    (void)robotPath;
}

}  // namespace configuration
