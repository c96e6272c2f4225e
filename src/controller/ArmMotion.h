#pragma once

#include <map>

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"

namespace action {
class Action;
}

namespace controller {

/**
 * The arm angles of the body poses that the leg inverse kinematics does not cover: arms that
 * swing against the feet while walking, and a few variants no motion uses yet. Arm joints are
 * the joint perceptor names "laj1".."laj4" and "raj1".."raj4" of the current robot model,
 * resolved once per model. Stateless apart from that cache; static operations; think thread.
 */
class ArmMotion {
public:
    using AngleMap = std::map<unsigned int, float>;
    using Vector3f = math::TVector<float, 3>;
    using ActionPtr = boost::shared_ptr<action::Action>;

    /**
     * The walking arms, written into angles (degrees): each shoulder swings 60 degrees per metre
     * by which the opposite foot leads the other foot, around -90 (hanging); the elbows follow.
     * The body position is not used.
     */
    static void control(AngleMap& angles, const Vector3f& leftFoot, const Vector3f& rightFoot, const Vector3f& body);

    /** Shoulders from the hip pitch angles of the same map ("llj3", "rlj3"; 0 when absent), elbows following. */
    static void control(AngleMap& angles);

    /**
     * Arm speeds from hip speeds in a joint action: each shoulder and elbow turns at minus its
     * side's hip pitch speed. Returns the action it was given; anything but a joint action is
     * returned untouched.
     */
    static ActionPtr control(const ActionPtr& action);

    /**
     * Arm speeds against the foot force of the support foot (world model), to swing the arms'
     * mass over it; a fresh joint action, with no arm speed when no foot supports.
     */
    static ActionPtr control();
};

}  // namespace controller
