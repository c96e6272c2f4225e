/*
 * Replaces the chain time stored by the base constructor with the caller's seconds.
 */
#include "task/LieStill.h"

namespace task {

LieStill::LieStill(Task* parent, const std::string& startRecord, float seconds) : KeyframeTask(startRecord, parent) {
    mDuration = seconds;
}

}  // namespace task
