#pragma once
// Keeps a still trial robot's bodies awake, so that the trainer can move it. Trial tooling only.
#include <boost/shared_ptr.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/Action.h"
#include "core/action/JointAction.h"

namespace trialagent {

/**
 * A robot that the trainer moves while it stands still stays hovering where it was put: its bodies
 * rest, and only a joint that is driven wakes them. While the robot waits, one arm joint is driven
 * at a tiny speed, its sign alternating every cycle (it moves less than a tenth of a degree), and
 * a moved robot lands (or topples) at once. Owned by a trial player, used by its think thread.
 */
class BodyWaker {
public:
    /** Adds the wake-up speed to act's joint speeds; act unchanged when it drives no joints. */
    boost::shared_ptr<action::Action> wake(const boost::shared_ptr<action::Action>& act) {
        auto* joints = dynamic_cast<action::JointAction*>(act.get());
        if (!joints)
            return act;
        if (mJoint < 0)
            mJoint = core::currentHumanoid() ? core::currentHumanoid()->getJointSensorId("raj3") : -1;
        if (mJoint >= 0) {
            mSign = -mSign;
            joints->mJointSpeeds[static_cast<unsigned>(mJoint)] += mSign * kSpeed;
        }
        return act;
    }

private:
    /** Radians per second. */
    static constexpr float kSpeed = 0.05f;

    int mJoint = -1;
    float mSign = 1;
};

}  // namespace trialagent
