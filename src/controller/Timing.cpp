/*
 * Computes joint speeds for one control cycle from measured angles, wanted angles and the time
 * left. The control overloads unpack their arguments and hand them to one of two templates, one
 * blending through the following pose and one turning at constant speed. Both walk the targets,
 * look each joint up in the present state, take the turn from turnAngle and write through
 * setBodySpeed into a fresh action. The two joint helpers at the end instead change one speed in
 * an action the caller already has.
 */
#include "controller/Timing.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/perception/JointPerception.h"
#include "core/perception/Perception.h"
#include "lib/math/Angle.h"

namespace controller {
namespace {

/** Degrees per second to the action's radians per second, unless the joint is a head joint. */
void setBodySpeed(action::JointAction& action, unsigned int id, float degPerSecond) {
    if (id > 1)
        action.mJointSpeeds[id] = action::JointAction::toRadians(degPerSecond);
}

/** The angle a map of targets gives a joint, for both kinds of target containers. */
float targetAngle(const Timing::AngleMap::value_type& entry) {
    return entry.second;
}
float targetAngle(const perception::JointPerception::JointMap::value_type& entry) {
    return entry.second.mAngle;
}

// Null marks an absent joint, which an angle of 0 could not. The pointer refers into the map, so
// it holds only while that entry exists.
const float* findAngle(const Timing::AngleMap& targets, unsigned int id) {
    const auto it = targets.find(id);
    return it == targets.end() ? nullptr : &it->second;
}
const float* findAngle(const perception::JointPerception::JointMap& targets, unsigned int id) {
    const auto it = targets.find(id);
    return it == targets.end() ? nullptr : &it->second.mAngle;
}

// One body serves both map types, because overloads of targetAngle and findAngle hide how each
// stores its angle.
template <class Targets>
Timing::ActionPtr viaPointControl(const perception::JointPerception& present, const Targets& targets, float time,
                                  const Targets& nextTargets, float nextTime) {
    // Below two cycles the cubic would overshoot: plan for at least the next two cycles.
    const float t = (time > 0.02f ? time : 0.02f) + 0.02f;
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    for (const auto& entry : targets) {
        const unsigned int id = entry.first;
        const auto now = present.mJoints.find(id);
        // Without a measured angle no turn can be computed, so the joint keeps the speed the new
        // action gave it.
        if (now == present.mJoints.end())
            continue;
        const float target = targetAngle(entry);
        const float d1 = Timing::turnAngle(id, now->second.mAngle, target);
        const float r0 = now->second.mRate;
        float via = 0;
        if (nextTime > 0) {
            // The via speed averages this leg's and the next leg's mean speeds: 4 degrees in 0.1
            // s, then 2 in 0.1 s, give (40 + 20) / 2 = 30. A joint that turns back or rests on
            // either leg keeps 0, so it arrives at a stop.
            if (const float* next = findAngle(nextTargets, id)) {
                const float d2 = Timing::turnAngle(id, target, *next);
                if (d1 * d2 > 0)
                    via = 0.5f * (d1 / t + d2 / nextTime);
            }
        }
        // Coefficients of the turn r0 * s + a2 * s^2 + a3 * s^3, which covers d1 at s = t and ends
        // at rate via. With d1 = 10, t = 0.1 and both rates 0, a2 = 3000 and a3 = -20000, so the
        // speed below is 120 - 32 = 88. At the shortest t, 0.04, the rates cancel and it is d1 /
        // t.
        const float a2 = 3 * d1 / (t * t) - (2 * r0 + via) / t;
        const float a3 = -2 * d1 / (t * t * t) + (r0 + via) / (t * t);
        float speed = r0 + 0.04f * a2 + 0.0016f * a3;
        // A large opposing r0 can leave the first 0.04 s moving away from the target.
        if (d1 * speed < 0)
            speed = d1 / t;
        setBodySpeed(*action, id, speed);
    }
    return action;
}

template <class Targets>
Timing::ActionPtr plainControl(const perception::JointPerception& present, const Targets& targets, float time) {
    // The floor also keeps a zero or negative time out of the division; k is at most 25, so a 5
    // degree turn asks for no more than 125 degrees per second.
    const float k = 1 / (time > 0.04f ? time : 0.04f);
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    for (const auto& entry : targets) {
        const unsigned int id = entry.first;
        const auto now = present.mJoints.find(id);
        if (now == present.mJoints.end())
            continue;
        setBodySpeed(*action, id, k * Timing::turnAngle(id, now->second.mAngle, targetAngle(entry)));
    }
    return action;
}

}  // namespace

// With no current model there are no stops to respect, and the shortest wrapped turn is used: 170
// to -170 gives 20, not -340.
float Timing::turnAngle(unsigned int id, float from, float to) {
    const robot::humanoid::Humanoid* model = core::currentHumanoid();
    return model ? model->calJointTurnAngle(id, from, to) : math::normalizeAngle(to - from);
}

Timing::ActionPtr Timing::control(const perception::JointPerception& present, const AngleMap& targets, float time,
                                  const AngleMap& nextTargets, float nextTime) {
    return viaPointControl(present, targets, time, nextTargets, nextTime);
}

Timing::ActionPtr Timing::control(const perception::JointPerception& present,
                                  const perception::JointPerception& targets, float time,
                                  const perception::JointPerception& nextTargets, float nextTime) {
    return viaPointControl(present, targets.mJoints, time, nextTargets.mJoints, nextTime);
}

Timing::ActionPtr Timing::control(const perception::Perception& present, const AngleMap& targets, float time) {
    return plainControl(present.mJointPerception, targets, time);
}

Timing::ActionPtr Timing::control(const perception::Perception& present, const perception::JointPerception& targets,
                                  float time) {
    // The pose's joints are read in place: no angle map is built every cycle.
    return plainControl(present.mJointPerception, targets.mJoints, time);
}

void Timing::controlJointAngle(const ActionPtr& action, unsigned int id, float present, float target, float time) {
    // The cast yields null for a null action as well as for one of another kind, so both leave
    // without effect.
    auto* joints = dynamic_cast<action::JointAction*>(action.get());
    if (!joints)
        return;
    const float d = math::normalizeAngle(math::normalizeAngle(target) - math::normalizeAngle(present));
    // 90 degrees in 0.02 s gives 4500; 180 degrees would give 9000 and is cut to 8900.
    const float speed = std::clamp(d / time, -8900.0f, 8900.0f);
    setBodySpeed(*joints, id, speed);
}

void Timing::controlJointToAngleY(const ActionPtr& action, unsigned int id, const math::TransMatrix<float>& trans,
                                  float target, float time) {
    // The root is never negative, so the angle stays within -90 to 90: components 0.5, 0.5 and
    // 0.7071 give about 45.
    const float present = math::atan2Deg(trans[5], std::sqrt(trans[3] * trans[3] + trans[4] * trans[4]));
    controlJointAngle(action, id, present, target, time);
}

}  // namespace controller
