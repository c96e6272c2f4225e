#pragma once

#include <map>

#include "lib/math/TransMatrix.h"
#include "task/Task.h"

namespace task {

/**
 * A lower-body motion: a task that brings the torso and both feet to one key pose at the end of
 * its duration. Every cycle it solves the pose into leg angles by the robot model's leg inverse
 * kinematics, adds the walking arms, and turns the angles into joint speeds with the via-point
 * controller. The leaf that runs after it, when it is a lower-body motion too, is the via point,
 * so that consecutive poses flow into each other instead of stopping at each one.
 *
 * Pose frame: on the ground under the robot, x to the right, y forward, z up, metres; the
 * standard stance puts the feet at (-d, 0, h) and (d, 0, h) with d the model's half feet
 * distance and h its half foot height. The derived classes build the pose; this one holds and
 * runs it. Never holds sub-tasks. Owned by the queue of the task that built it; think thread.
 */
class LowerLimbsMotion : public Task {
public:
    using Matrix = math::TransMatrix<float>;
    using AngleMap = std::map<unsigned int, float>;
    using Vector3f = math::Vector3f;

    /**
     * The forward lean of the torso in the walking poses, degrees about the pose frame's x axis
     * (negative leans forward): it keeps the mass over the feet's middle while the legs bend.
     */
    static constexpr float kBodyLean = -10.0f;

    /** The yaw of a rotation: the direction of its first column in the ground plane, degrees; 0 when vertical. */
    static float yawOf(const Matrix::Rotation& rotation);

    /** A motion to the given pose (pose frame). */
    LowerLimbsMotion(const Matrix& body, const Matrix& leftFoot, const Matrix& rightFoot, float duration,
                     Task* parent);

    /**
     * Solves the pose into angles: both legs by the current robot model's inverse kinematics
     * (each leg is attempted even when the other fails), then the walking arms from the feet.
     * Entries of other joints are kept. True when both legs were solved; false too without a
     * robot model, which leaves angles as they were.
     */
    bool calJoints(AngleMap& angles) const;

    /** Done once less than 0.001 s of the duration remains. */
    bool isDone() const override;

    /**
     * One cycle: stamps the start time (through the base), solves the pose from the world
     * model's predicted joint angles and returns the speeds that reach it at the end of the
     * duration, flowing on toward the next lower-body motion's pose when there is one that
     * solves; without one the joints arrive at rest. When a joint would turn faster than the
     * servos can, all joints are slowed by the same factor, so the legs keep to the pose's path.
     */
    ActionPtr perform() override;

    using Task::revise;
    /** A lower-body motion takes over no other task: false. */
    virtual bool revise(TaskPtr task);

    const Matrix& getBodyTrans() const { return mBodyTrans; }
    const Matrix& getLeftFootTrans() const { return mLeftFootTrans; }
    const Matrix& getRightFootTrans() const { return mRightFootTrans; }
    /** The angles the last perform solved; empty before the first. */
    const AngleMap& getJointAngles() const { return mJointAngles; }

protected:
    /** For the derived classes that set the pose themselves; the identity pose until then. */
    LowerLimbsMotion(float duration, Task* parent);

    Matrix mBodyTrans;
    Matrix mLeftFootTrans;
    Matrix mRightFootTrans;
    AngleMap mJointAngles;

private:
    /** The next motion's angles, refilled in place every cycle. */
    AngleMap mNextAngles;
};

}  // namespace task
