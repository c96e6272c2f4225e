#pragma once

#include <string>

#include "task/KeyframeTask.h"

namespace task {

/**
 * What the two get-ups share. A get-up first drives the lying robot into its starting pose, a
 * keyframe record and a pose of one name; while it plays that record it may be cut short as soon
 * as the pose is reached, so that the balance watch replaces it with a fresh get-up, which then
 * finds the pose reached and plays the rising chain proper. Any other chain may not be cut short.
 * Think thread only.
 */
class GetUp : public KeyframeTask {
public:
    /** While the starting record plays: whether its pose is reached; otherwise false. */
    bool isTerminable() const override;
    /** Whether the torso is level: both body angles within 5 degrees. */
    bool isDoneByAng() const;
    /** The chain's time ran out and the torso is not level. Nothing asks this. */
    bool isGetUpFailed() const;

protected:
    /** startRecord names the starting record and its pose, reached within tolerance degrees. */
    GetUp(const std::string& startRecord, float tolerance, Task* parent);

    const std::string mStartRecord;
    const float mStartTolerance;
};

}  // namespace task
