#pragma once

#include <string>

#include "robot/humanoid/Humanoid.h"

namespace robot::humanoid {

/**
 * The SoccerBot056 model ("rsg/agent/soccerbot056.rsg"): its joint tables and the torso's gyro and
 * accelerometer only. It has no named skeleton parts, so every lookup by part finds nothing and the leg
 * inverse kinematics answers false. Built on the start-up thread, read-only afterwards.
 */
class SoccerBot056 : public Humanoid {
public:
    static constexpr const char* MODEL_FILE = "rsg/agent/soccerbot056.rsg";

    /** Reads the model from the server's data directory. */
    SoccerBot056();
    /** Reads MODEL_FILE below dataDir instead. */
    explicit SoccerBot056(const std::string& dataDir);
    ~SoccerBot056() override;

protected:
    /** The humanoid's init, then "torso" as gyro rate and accelerometer 0. */
    void init() override;
};

}  // namespace robot::humanoid
