#pragma once

#include "task/LowerLimbsMotion.h"

namespace task {

/**
 * A centre-of-mass shift: carries the torso, and with it most of the body's mass, to a position
 * over the feet while the feet stay where they are and the torso keeps its attitude. The walks
 * use it to settle the body at walking height before the first step, the kicks to bring the
 * weight over the supporting foot.
 *
 * Until it has run, it holds the standard stance with the torso leaning forward at the target;
 * a motion before it uses that pose as its via point. In its first cycle in which the world model
 * knows the torso and both feet, it takes their placement in the ground frame (the feet flat on
 * the ground, keeping their heading; the torso with its present attitude at the target) and
 * keeps that pose. Owned by its parent's queue; think thread.
 */
class MoveCoM : public LowerLimbsMotion {
public:
    /** target: the torso position in the ground frame (x right, y forward, z up, metres). */
    MoveCoM(const Vector3f& target, float duration, Task* parent);

    /** Takes the measured pose once it is known, then the base's (no sub-tasks: nothing changes). */
    void updateSubTaskList() override;

    /** Whether the pose has been taken from the world model. */
    bool isPoseTaken() const { return mPoseTaken; }

private:
    /** The pose from the world model's bone transforms; false, nothing changed, while one is missing. */
    bool takePose();

    Vector3f mBodyTarget;
    bool mPoseTaken = false;
};

}  // namespace task
