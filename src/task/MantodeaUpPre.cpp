/*
 * Picks the record once, at construction, from the pose reached then; the empty name given to the
 * base is replaced in both branches.
 */
#include "task/MantodeaUpPre.h"

#include "controller/FixedAngleTrace.h"

namespace task {

MantodeaUpPre::MantodeaUpPre(int, int, Task* parent) : KeyframeTask(std::string(), parent) {
    if (controller::FixedAngleTrace::GetSingleton().isPoseReached("push-upPrepared0.1", 30.0f)) {
        setKeyframeTask("mantodea_lied0");
        mTerminable = false;
    } else {
        setKeyframeTask("mantodea_lied1");
        mTerminable = true;
    }
}

}  // namespace task
