#pragma once

#include <string>

#include "robot/humanoid/Humanoid.h"

namespace robot::humanoid {

/**
 * The Nao model ("rsg/agent/nao/nao.rsg"): the only model whose named skeleton parts, foot force
 * sensors and body measures are known, all measured on the pose written in the scene file.
 * Built on the start-up thread, read-only afterwards.
 */
class Nao : public Humanoid {
public:
    static constexpr const char* MODEL_FILE = "rsg/agent/nao/nao.rsg";

    /** Reads the model from the server's data directory. */
    Nao();
    /** Reads MODEL_FILE below dataDir instead. */
    explicit Nao(const std::string& dataDir);
    ~Nao() override;

    /** Hip joint to knee joint of the left leg, in metres. */
    float getThighLength() const { return mThighLength; }
    /** Knee joint to ankle joint of the left leg. */
    float getShankLength() const { return mShankLength; }
    /** Hip joint straight to ankle joint of the left leg. */
    float getMaxLegLength() const { return mMaxLegLength; }

protected:
    /**
     * The humanoid's init, then the named parts, the torso's gyro and accelerometer, the foot
     * force sensors "lf" and "rf" and the body measures. A model file that lacks one of the bones
     * the Nao needs throws ClassException<Humanoid> naming it.
     */
    void init() override;

private:
    float mThighLength = 0;
    float mShankLength = 0;
    float mMaxLegLength = 0;
};

}  // namespace robot::humanoid
