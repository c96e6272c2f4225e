#pragma once

#include <algorithm>
#include <map>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "core/action/Action.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Humanoid.h"

namespace testsupport {

/**
 * The joints of the current robot model moved by the speeds that motion tasks send, without
 * physics: every cycle the world model's predicted joints are the loop's angles (rates the last
 * speeds), and a joint action moves each joint by speed x 0.02 s, its speed clamped as the
 * server clamps it and its angle kept between the joint's stops. Forward kinematics of the
 * angles then shows where the motion has put the feet.
 */
class KinematicLoop {
public:
    using Humanoid = robot::humanoid::Humanoid;
    using Matrix = Humanoid::Matrix;

    /** The server's limit of every hinge's speed, degrees per second (6.1395 rad/s). */
    static constexpr float kMaxSpeed = 351.77f;
    static constexpr float kCycle = 0.02f;

    /** Starts from angles (every model joint; missing ones at 0). */
    KinematicLoop(const Humanoid& model, const Humanoid::AngleMap& angles) : mModel(model), mAngles(angles) {
        mModel.restricJointAngles(mAngles);
    }

    /** Makes the loop's joints the world model's predicted joints. */
    void feed() const {
        auto& joints = core::WorldModel::GetSingleton().mPredictedPerception.mJointPerception.mJoints;
        joints.clear();
        for (const auto& [id, angle] : mAngles) {
            joints[id].mAngle = angle;
            joints[id].mRate = rate(id);
        }
    }

    /** Moves the joints by one cycle of the action's speeds; a null or other action moves nothing. */
    void apply(const boost::shared_ptr<action::Action>& action) {
        mRates.clear();
        const auto* joints = dynamic_cast<const action::JointAction*>(action.get());
        if (!joints)
            return;
        for (const auto& [id, radPerSecond] : joints->mJointSpeeds) {
            const auto angle = mAngles.find(id);
            const auto dof = mModel.getDOFs().find(id);
            if (angle == mAngles.end() || dof == mModel.getDOFs().end())
                continue;
            const float speed = std::clamp(radPerSecond * 180.0f / 3.14159265f, -kMaxSpeed, kMaxSpeed);
            angle->second = std::clamp(angle->second + speed * kCycle, dof->second.mLowStopDeg, dof->second.mHighStopDeg);
            mRates[id] = speed;
        }
    }

    /** The transform of a skeleton part relative to the torso. */
    Matrix inBody(Humanoid::ESkeleton part) const {
        Humanoid::MatrixMap mats;
        mModel.forwardKinematics(Humanoid::BODY, Matrix(), mAngles, mats);
        return mats.at(mModel.getBoneId(part));
    }

    const Humanoid::AngleMap& angles() const { return mAngles; }

private:
    float rate(unsigned int id) const {
        const auto it = mRates.find(id);
        return it == mRates.end() ? 0.0f : it->second;
    }

    const Humanoid& mModel;
    Humanoid::AngleMap mAngles;
    std::map<unsigned int, float> mRates;
};

}  // namespace testsupport
