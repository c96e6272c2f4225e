#include "task/PushUpPre.h"

#include <cmath>
#include <utility>

#include "core/worldmodel/WorldModel.h"

namespace task {

namespace {

/** The record and whether it may be cut short, from the head joint and the camera's height. */
std::pair<const char*, bool> choose() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float head = wm.newest().mJointPerception.jointAng(0);
    if (std::fabs(head - 165.0f) < 20.0f)
        return {"push-upPrepared0.0", false};
    // The Nao's camera is never 0.8 m above the ground: this branch stays as the motion was
    // written for a taller body.
    if (wm.mMyVisionPos.z() >= 0.8f)
        return {"push-upPrepared0.1", true};
    if (std::fabs(head - 115.0f) <= 30.0f)
        return {"push-upPrepared0.1", true};
    return {"push-upNotReady0.0", false};
}

}  // namespace

PushUpPre::PushUpPre(int, int, Task* parent) : KeyframeTask(std::string(), parent) {
    const auto [record, terminable] = choose();
    setKeyframeTask(record);
    mTerminable = terminable;
}

}  // namespace task
