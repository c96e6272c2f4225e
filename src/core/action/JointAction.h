#pragma once

#include <map>
#include <string>

#include "core/action/Action.h"

namespace action {

/**
 * The speeds of the joints for one cycle, radians per second, by joint id of the current robot
 * model (a universal joint has two consecutive ids; 0 and 1 are the head). The joint-speed
 * controllers and head control set the speeds on the think thread; the act thread sends them
 * with command() every cycle, and the world model predicts the joints from them.
 */
class JointAction : public Action {
public:
    using SpeedMap = std::map<unsigned int, float>;

    /** Every joint of the model except the head joints 0 and 1 starts with speed 0. */
    JointAction();

    /**
     * Sets every joint id above 1 of the current model (hinge effectors, and both axes of the
     * universal effectors) to deg degrees per second, stored in radians per second.
     */
    void fill(float deg);

    /** Sets head joint 0 or 1 to deg degrees per second; any other id is ignored. */
    void set4Search(unsigned int id, float deg);

    /**
     * One list per effector of the model with a speed: first every hinge effector in ascending
     * joint id, "(NAME S)"; then every universal effector, "(NAME S1 S2)", an absent axis written
     * as 0. Speeds for ids that belong to no effector are not written. A speed that is not a
     * finite number is written as 0, so the joint holds still instead of the server reading a
     * "nan" or "inf" (reported once per process). Runs every cycle on the act thread: one
     * reserved string, effectors by id.
     */
    std::string command() const override;

    /** deg x pi / 180 formed in double precision and rounded to float. */
    static float toRadians(float deg);

    /** Joint id to speed, radians per second; the controllers set entries directly. */
    SpeedMap mJointSpeeds;
};

}  // namespace action
