/*
 * Turns a record name into a timed task: setKeyframeTask stores the name with its chain time,
 * perform stamps the start and requests the chain, and isDone compares the remaining time with a
 * small margin.
 */
#include "task/KeyframeTask.h"

#include "controller/FixedAngleTrace.h"

namespace task {

namespace {

/** The remaining time under which a keyframe task counts as played through. */
constexpr float kDoneMargin = 0.001f;

}  // namespace

KeyframeTask::KeyframeTask(const std::string& keyframeTask, Task* parent, bool terminable)
    : Task(-1, parent), mTerminable(terminable) {
    setKeyframeTask(keyframeTask);
}

void KeyframeTask::setKeyframeTask(const std::string& keyframeTask) {
    mKeyframeTask = keyframeTask;
    mDuration = controller::FixedAngleTrace::GetSingleton().calTaskTime(keyframeTask);
}

bool KeyframeTask::isTerminable() const {
    return mTerminable;
}

bool KeyframeTask::isDone() const {
    return isDoneByTime();
}

bool KeyframeTask::isDoneByTime() const {
    return getRemainTime() < kDoneMargin;
}

Task::ActionPtr KeyframeTask::request() const {
    return controller::FixedAngleTrace::GetSingleton().controlPreferThan(mKeyframeTask, "*");
}

Task::ActionPtr KeyframeTask::perform() {
    // A negative start time means not started, so later calls keep the first stamp and the
    // remaining time can run down.
    if (mStartTime < 0)
        mStartTime = now();
    return request();
}

}  // namespace task
