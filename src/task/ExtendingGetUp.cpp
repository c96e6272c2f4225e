#include "task/ExtendingGetUp.h"

#include <cmath>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"

namespace task {

namespace {

/** The longest extension near a goal and elsewhere, seconds. */
constexpr float kExtendNearGoal = 2.0f;
constexpr float kExtendElsewhere = 10.0f;

}  // namespace

Task::ActionPtr ExtendingGetUp::perform() {
    if (mStartTime < 0)
        mStartTime = now();
    if (mKeyframeTask == mWatch.watched) {
        const core::WorldModel& wm = core::WorldModel::GetSingleton();
        const auto g = wm.newestGyroRate();
        const float remaining = getRemainTime();
        const float elapsed = mDuration - remaining;
        const bool rolling = std::fabs(g.x()) > mWatch.rollLimit && std::fabs(g.y()) < mWatch.sideLimit &&
                             std::fabs(g.z()) < mWatch.sideLimit;
        if (elapsed > mWatch.windowFrom && elapsed < mWatch.windowTo && !rolling) {
            mDuration = 0;
            return controller::FixedAngleTrace::GetSingleton().controlPreferThan(mWatch.abortRecord, "*");
        }
        const float limit = wm.isCloseToGoal() ? kExtendNearGoal : kExtendElsewhere;
        if (remaining < 0.05f && mExtendedTime < limit) {
            // A Nao's camera is never 2.5 m up, so this always ends the record: the rule stays
            // as the motion was written for another body.
            if (wm.mMyVisionPos.z() < 2.5f) {
                mDuration = 0;
            } else if (wm.newest().mForceResistance.mFeedBacks.size() < 2 || g.squareLength() > 0.003f) {
                const float more = wm.mLostTime + 0.02f;
                mDuration += more;
                mExtendedTime += more;
            }
        }
    }
    return request();
}

}  // namespace task
