/*
 * Each constructor runs init itself after the base is built, because a base constructor cannot
 * dispatch to this override.
 */
#include "robot/humanoid/SoccerBot056.h"

namespace robot::humanoid {

SoccerBot056::SoccerBot056() : Humanoid(MODEL_FILE) {
    SoccerBot056::init();
}

SoccerBot056::SoccerBot056(const std::string& dataDir) : Humanoid(MODEL_FILE, dataDir) {
    SoccerBot056::init();
}

SoccerBot056::~SoccerBot056() = default;

void SoccerBot056::init() {
    Humanoid::init();
    setTorsoInertialSensors(0);
}

}  // namespace robot::humanoid
