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
    mGyroRateIds.clear();
    mGyroRateIds["torso"] = 0;
    mAccelerometerIds.clear();
    mAccelerometerIds["torso"] = 0;
}

}  // namespace robot::humanoid
