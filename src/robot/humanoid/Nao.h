#pragma once

#include <string>

#include "robot/humanoid/Humanoid.h"

namespace robot::humanoid {

/**
 * The Nao model ("rsg/agent/nao/nao.rsg"): the only model whose named skeleton parts, foot force
 * sensors and body measures are known, all measured on the pose written in the scene file, and
 * the only one with a leg inverse kinematics of its own that knows the leg's geometry.
 * Built on the start-up thread, read-only afterwards; the solvers write only the caller's map.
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

    // ---- leg inverse kinematics ----
    //
    // A solved leg has all six angles within their joints' stops, and forward kinematics of them
    // puts the foot bone within REACH_TOLERANCE metres and TURN_TOLERANCE_DEG degrees of the
    // target. When a solve fails, the caller's map is left exactly as it was.

    /** The foot may miss its target by this much, in metres (a walk's steps are centimetres). */
    static constexpr float REACH_TOLERANCE = 0.001f;
    /** ... and be turned from it by this much, in degrees. */
    static constexpr float TURN_TOLERANCE_DEG = 1.0f;
    /** The attempts legInverseKinematics gives legIK. */
    static constexpr int LEG_IK_ATTEMPTS = 2;

    /**
     * Solves the left (true) or right leg for the torso at body and the foot bone at foot, from
     * the leg's angles in angles as the starting point. A foot whose ankle joint lies farther
     * than getMaxLegLength() from the first hip joint is first pulled back along that line, its
     * turn kept. Entries of other joints stay as they are.
     */
    bool legInverseKinematics(bool left, const Matrix& body, const Matrix& foot,
                              AngleMap& angles) const override;

    /**
     * The damped Newton solve of the leg's six joints, then a repair of their ranges from the
     * leg's geometry. A failed solve, or a joint the repair leaves out of range, costs one of the
     * attempts: the next starts with that joint (the first hip joint after a failed solve) in the
     * middle of its range. False at once when attempts is below 1.
     */
    bool legIK(bool left, const Matrix& body, const Matrix& foot, AngleMap& angles, int attempts) const;

    /**
     * Knee, ankle pitch and ankle roll in closed form from the foot target, then the three hip
     * joints by inverseHip towards the thigh pose they require. No range repair: knee and ankle
     * are clamped into their stops, and the solve fails when the foot then misses.
     */
    bool legIK2(bool left, const Matrix& body, const Matrix& foot, AngleMap& angles) const;

    /**
     * Turns the joints of the first hip bone, the hip roll bone and the thigh bone (a leg's
     * first three route bones) by a Jacobian-transpose descent until the thigh's body frame is
     * at thigh, each step clamped into the stops; body is the torso's matrix. False when the
     * bones are not three jointed bones or the descent does not converge; the map is then as it
     * was.
     */
    bool inverseHip(const BonePtr& hip1, const BonePtr& hip2, const BonePtr& thighBone, const Matrix& body,
                    const Matrix& thigh, AngleMap& angles) const;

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
