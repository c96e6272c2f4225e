/*
 * Tests the current body angles for lying on the back; face down reads negative and fails.
 */
#include "task/FallToGround.h"

#include <cmath>

#include "core/worldmodel/WorldModel.h"

namespace task {

bool FallToGround::isDoneByAng() const {
    const auto& angles = core::WorldModel::GetSingleton().mBodyAngles;
    return angles[0] > 70.0f && std::fabs(angles[1]) < 10.0f;
}

}  // namespace task
