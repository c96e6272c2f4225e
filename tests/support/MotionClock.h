#pragma once

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"

namespace testsupport {

/**
 * Moves the game time that motion tasks and the keyframe player read (the world model's newest
 * perception) by pushing perceptions straight into the world model's history, without the update
 * cycle. The world model is made with the configuration's banner kept off the output.
 */
class MotionClock {
public:
    MotionClock() {
        testing::internal::CaptureStdout();
        core::WorldModel::GetSingleton();
        testing::internal::GetCapturedStdout();
    }

    core::WorldModel& worldModel() const { return core::WorldModel::GetSingleton(); }

    /** Makes a perception at time t the newest and returns it, for the test to fill in. */
    perception::Perception& at(float t) const {
        const boost::shared_ptr<perception::Perception> p = boost::make_shared<perception::Perception>();
        p->mTime.mNow = t;
        auto& history = worldModel().mPerceptions;
        history.push_back(p);
        while (history.size() > core::WorldModel::max_perception_size)
            history.pop_front();
        return *p;
    }

    /** The newest game time. */
    float now() const { return worldModel().newest().mTime.mNow; }
};

}  // namespace testsupport
