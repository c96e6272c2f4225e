#include "task/PushUpDirectly.h"

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

namespace {

/** The height of bone 0 from the last forward kinematics; 0 when there is none. */
float boneZeroHeight() {
    const auto& bones = core::WorldModel::GetSingleton().mBoneTrans;
    const auto bone = bones.find(0);
    return bone == bones.end() ? 0.0f : bone->second.pos().z();
}

const char* choose() {
    if (PushUpDirectly::isNotReady())
        return "push-upNotReady0.0";
    // No bone of a Nao is ever 2 m up: this branch stays as the motion was written for another body.
    if (boneZeroHeight() > 2.0f)
        return "LRRolled";
    return "push-upPrepared1.0";
}

}  // namespace

const ExtendingGetUp::Watch PushUpDirectly::kWatch = {"push-upPrepared1.0", 0.07f, 0.11f, 50.0f, 10.0f,
                                                      "push-upPrepared0.1"};

PushUpDirectly::PushUpDirectly(Task* parent) : ExtendingGetUp(choose(), kWatch, parent) {}

bool PushUpDirectly::isNotReady() {
    return !controller::FixedAngleTrace::GetSingleton().isPoseReached("push-upPrepared0.1", 30.0f);
}

}  // namespace task
