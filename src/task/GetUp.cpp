/*
 * Joint pose decides when a get-up may be cut short, torso angles whether it succeeded.
 */
#include "task/GetUp.h"

#include <cmath>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

// The chain name stays empty until the derived constructor calls setKeyframeTask.
GetUp::GetUp(const std::string& startRecord, float tolerance, Task* parent)
    : KeyframeTask(std::string(), parent), mStartRecord(startRecord), mStartTolerance(tolerance) {}

bool GetUp::isTerminable() const {
    // Without the name test, a rising chain still in this pose could be cut short.
    return mKeyframeTask == mStartRecord &&
           controller::FixedAngleTrace::GetSingleton().isPoseReached(mStartRecord, mStartTolerance);
}

bool GetUp::isDoneByAng() const {
    const auto& angles = core::WorldModel::GetSingleton().mBodyAngles;
    return std::fabs(angles[0]) < 5.0f && std::fabs(angles[1]) < 5.0f;
}

bool GetUp::isGetUpFailed() const {
    return isDoneByTime() && !isDoneByAng();
}

}  // namespace task
