#pragma once

#include <string>

#include "robot/humanoid/Humanoid.h"

namespace robot::humanoid {

/**
 * The SoccerBot058 model ("rsg/agent/soccerbot058/soccerbot.rsg"): its joint tables and the torso's gyro and
 * accelerometer only. It has no named skeleton parts, so every lookup by part finds nothing and the leg
 * inverse kinematics answers false. Built on the start-up thread, read-only afterwards.
 */
class SoccerBot058 : public Humanoid {
public:
    static constexpr const char* MODEL_FILE = "rsg/agent/soccerbot058/soccerbot.rsg";

    /** Reads the model from the server's data directory. */
    SoccerBot058();
    /** Reads MODEL_FILE below dataDir instead. */
    explicit SoccerBot058(const std::string& dataDir);
    ~SoccerBot058() override;

protected:
    /** The humanoid's init, then "torso" as gyro rate and accelerometer 0. */
    void init() override;
};

}  // namespace robot::humanoid
