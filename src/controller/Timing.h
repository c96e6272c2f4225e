#pragma once

#include <map>

#include <boost/shared_ptr.hpp>

#include "lib/math/TransMatrix.h"

namespace action {
class Action;
}
namespace perception {
class JointPerception;
class Perception;
}

namespace controller {

/**
 * Turns target joint angles (degrees, by joint id of the current robot model) and the time left
 * to reach them into one cycle's joint speeds: a new action::JointAction whose body joints start
 * at speed 0 and whose targeted joints get the speed that reaches the target in time. Head joints
 * 0 and 1 are never set here: head control owns them. Every turn is taken between the joint's
 * stops (a target beyond a stop acts as the stop). Stateless: all operations are static; think
 * thread.
 */
class Timing {
public:
    using AngleMap = std::map<unsigned int, float>;
    using ActionPtr = boost::shared_ptr<action::Action>;

    /**
     * Via-point control, for motions that flow through key poses: per targeted joint that
     * present holds, the mean speed over the next 0.04 s of the cubic that starts at the
     * present angle and rate and reaches the target after max(time, 0.02) + 0.02 s with a via
     * speed toward the following targets (0 when the joint turns back there, or nextTime <= 0).
     * A speed that points away from the target becomes the constant speed that reaches it.
     */
    static ActionPtr control(const perception::JointPerception& present, const AngleMap& targets, float time,
                             const AngleMap& nextTargets, float nextTime);

    /** The same with target and following poses given as joint states (only angles are read). */
    static ActionPtr control(const perception::JointPerception& present, const perception::JointPerception& targets,
                             float time, const perception::JointPerception& nextTargets, float nextTime);

    /**
     * Plain control: every targeted joint that the perception holds turns at the constant speed
     * that reaches the target in max(time, 0.04) s.
     */
    static ActionPtr control(const perception::Perception& present, const AngleMap& targets, float time);

    /** The same with the target pose given as a joint state (only angles are read). */
    static ActionPtr control(const perception::Perception& present, const perception::JointPerception& targets,
                             float time);

    /**
     * Sets one joint's speed in action (when it is a joint action and id is no head joint): the
     * wrapped turn from present to target over time, limited to +-8900 degrees per second. No
     * joint stops are applied.
     */
    static void controlJointAngle(const ActionPtr& action, unsigned int id, float present, float target, float time);

    /**
     * controlJointAngle from the elevation of the transform's second axis, atan2(m5, sqrt(m3^2 +
     * m4^2)) in degrees (0 when both are below 0.0001).
     */
    static void controlJointToAngleY(const ActionPtr& action, unsigned int id, const math::TransMatrix<float>& trans,
                                     float target, float time);

    /** The turn of joint id from one angle to another between its stops, wrapped into [-180, 180]. */
    static float turnAngle(unsigned int id, float from, float to);
};

}  // namespace controller
