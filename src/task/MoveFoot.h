#pragma once

#include "task/LowerLimbsMotion.h"

namespace task {

/**
 * A lower-body pose with one foot moved: the support foot at its place of the standard stance,
 * the moving foot at its own standard place plus an offset and turned about the vertical. The
 * torso is left to the derived key poses. Owned by its parent's queue; think thread.
 */
class MoveFoot : public LowerLimbsMotion {
public:
    /**
     * left: the left foot moves and the right supports. offset in metres (pose frame) from the
     * moving foot's standard place, yaw in degrees.
     */
    MoveFoot(bool left, const Vector3f& offset, float yaw, float duration, Task* parent);

    bool isLeft() const { return mIsLeft; }

protected:
    /**
     * The torso of a key pose: over the middle of the feet at the given height, turned by the
     * mean of the feet's yaws and leaning forward. A forward swing (offset y > 0) then tilts the
     * moving foot about its own x axis by toePitch degrees (positive raises the toe).
     */
    void placeBodyOverFeet(float bodyHeight, float toePitch, bool forwardSwing);

    Matrix& movingFoot() { return mIsLeft ? mLeftFootTrans : mRightFootTrans; }

    bool mIsLeft;
};

}  // namespace task
