#pragma once

#include <initializer_list>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "HandBuiltVision.h"
#include "core/LastActionSource.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Humanoid.h"

/** Hand-built perceptions for the world model's tests. */
namespace wmtest {

using PerceptionPtr = boost::shared_ptr<perception::Perception>;
using Humanoid = robot::humanoid::Humanoid;

/** Every static flag of the field. */
constexpr std::initializer_list<perception::Vision::FID> kAllFlags = {
    perception::Vision::F1L, perception::Vision::F2L, perception::Vision::F1R, perception::Vision::F2R,
    perception::Vision::G1L, perception::Vision::G2L, perception::Vision::G1R, perception::Vision::G2R};

/** A perception at time t of a body at rest: torso gyro still, accelerometer reading gravity. */
inline PerceptionPtr atRest(float t) {
    const PerceptionPtr p = boost::make_shared<perception::Perception>();
    p->mTime.mNow = t;
    p->mGyroRate.mRates[0] = math::Vector3f();
    p->mAccelerometer.mAccs[0] = math::Vector3f(0.0f, 0.0f, 9.81f);
    return p;
}

/** Gives p the vision of the flags from a camera at that place, facing heading, upright. */
inline void seeFlags(const PerceptionPtr& p, const math::Vector3f& camera, float heading,
                     std::initializer_list<perception::Vision::FID> flags = kAllFlags) {
    p->mVision = boost::make_shared<perception::Vision>(seenFrom(camera, cameraRotation(heading), flags));
}

/** A foot force reading of the humanoid's left or right foot, centred under the sole. */
inline void pressFoot(const PerceptionPtr& p, const Humanoid& humanoid, bool left,
                      const math::Vector3f& force) {
    perception::ForceResistance::FeedBack reading;
    reading.mPoint = math::Vector3f(0.0f, 0.0f, -humanoid.getHalfFootHeight());
    reading.mForce = force;
    p->mForceResistance.mFeedBacks[humanoid.getBoneId(left ? Humanoid::LFOOT : Humanoid::RFOOT)] = reading;
}

/** The last action the agent performed, as the world model reads it; set by the test. */
class FixedLastAction : public core::LastActionSource {
public:
    boost::shared_ptr<const action::Action> lastAction() const override { return mAction; }

    boost::shared_ptr<const action::Action> mAction;
};

/** The world model of the test, made with the configuration's banner kept off the output. */
inline core::WorldModel& quietWorldModel() {
    testing::internal::CaptureStdout();
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    testing::internal::GetCapturedStdout();
    return wm;
}

}  // namespace wmtest
