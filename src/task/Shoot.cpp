#include "task/Shoot.h"

#include <cmath>

#include "controller/FixedAngleTrace.h"
#include "core/worldmodel/WorldModel.h"
#include "task/ShotTable.h"

namespace task {

namespace {

/**
 * Where the body stands for a right-foot shot: 0.14 m behind the ball and 0.05 m to its left, so
 * that the ball lies in front of the kicking foot's toes; mirrored for the left foot.
 */
const math::Vector2f kStanceOffset(-0.14f, 0.05f);
/** The body faces the kick direction turned this far toward the kicking foot, degrees. */
constexpr float kKickAngle = 2.0f;

/** Whether the shot tables are still to be loaded: the first shot of the process loads them. */
bool gTablesPending = true;

}  // namespace

const char* const Shoot::kAnkleTableFile = "data/shoot_rankle-dist.data";
const char* const Shoot::kDurationTableFile = "data/shoot_duration-dist.data";

Shoot::Shoot(const Vector2f& target, bool leftFoot, bool fullPower, Task* parent)
    : BasicKick(target, kStanceOffset, kKickAngle, leftFoot, parent), mFullPower(fullPower) {
    mKeyframeNames[kFirstRight] = "hu_kick2R";
    mKeyframeNames[kFirstLeft] = "hu_kick2L";
    mKeyframeNames[kSecondRight] = "hu_kick3R";
    mKeyframeNames[kSecondLeft] = "hu_kick3L";
    mKeyframeNames[kThirdRight] = "hu_kick4R";
    mKeyframeNames[kThirdLeft] = "hu_kick4L";
    if (gTablesPending) {
        gTablesPending = false;
        generateAnkleDistTable();
        generateDurationDistTable();
    }
}

void Shoot::generateAnkleDistTable() {
    ShotTable::load(kAnkleTableFile, mAnkleDist);
}

void Shoot::generateDurationDistTable() {
    ShotTable::load(kDurationTableFile, mDurationDist);
}

float Shoot::ballToTarget() const {
    const math::Vector3f& ball = core::WorldModel::GetSingleton().mBallPos;
    return (mTarget - Vector2f(ball.x(), ball.y())).length();
}

float Shoot::getDesiredAnkleAngle() {
    const float distance = ballToTarget();
    float best = 999;
    float result = 0;
    for (const auto& [angle, travel] : mAnkleDist) {
        const float difference = std::fabs(travel - distance);
        if (difference < best) {
            best = difference;
            result = angle;
        }
    }
    return result;
}

float Shoot::getDesiredDuration() {
    return ballToTarget() >= kFarDistance || mFullPower ? kFastSwing : kSlowSwing;
}

Task::ActionPtr Shoot::perform() {
    controller::FixedAngleTrace& player = controller::FixedAngleTrace::GetSingleton();
    if (!shouldContinueKick()) {
        mDuration = 0;
        clear();
        return player.controlPreferThan("squat", "*");
    }
    if (!mSubTaskList.empty()) {
        if (mStartTime < 0) {
            // The kick's first record counts as playing from now on: a ball pushed by the weight
            // shift does not end the shot.
            player.setCurrentTask(firstKickName());
            mStartTime = now();
            // The kicking foot's own chain: the two feet's chains need not be equally long.
            mDuration = player.calTaskTime(firstKickName()) + 2 * mShiftTime + mRecoverTime;
        }
        const ActionPtr shift = Task::perform();
        if (shift)
            return shift;
        player.setCurrentTask(firstKickName());
    }
    const std::string playing = player.mCurrentTaskName;
    if (playing == mKeyframeNames[kFirstRight] || playing == mKeyframeNames[kFirstLeft])
        return player.controlPreferThan(firstKickName(), "*");
    for (std::size_t i = kSecondRight; i <= kThirdLeft; ++i)
        if (playing == mKeyframeNames[i])
            return player.controlPreferThan(playing, "*");
    return player.controlPreferThan("squat", "*");
}

}  // namespace task
