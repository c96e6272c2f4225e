/*
 * The constructors call init once the base exists, since virtual calls made during base
 * construction would not reach this override.
 */
#include "robot/humanoid/SoccerBot058.h"

namespace robot::humanoid {

SoccerBot058::SoccerBot058() : Humanoid(MODEL_FILE) {
    SoccerBot058::init();
}

SoccerBot058::SoccerBot058(const std::string& dataDir) : Humanoid(MODEL_FILE, dataDir) {
    SoccerBot058::init();
}

SoccerBot058::~SoccerBot058() = default;

void SoccerBot058::init() {
    Humanoid::init();
    setTorsoInertialSensors(0);
}

}  // namespace robot::humanoid
