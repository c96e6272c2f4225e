#include "task/BasicKick.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "controller/Timing.h"
#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"
#include "task/MoveCoM.h"
#include "task/Walk.h"

namespace task {

namespace {

using Humanoid = robot::humanoid::Humanoid;
using Matrix = math::TransMatrix<float>;

/** The ankle pitch joints' perceptor names: the joint that tilts the foot's sole forward and back. */
const char* const kLeftAnklePitch = "llj5";
const char* const kRightAnklePitch = "rlj5";

/** How far over the supporting foot the second weight shift carries the torso: 70 % of the half feet distance. */
constexpr float kShiftShare = 0.7f;

/** Within this of the kick parameter the body stands where the kick wants it: metres, degrees. */
constexpr float kPlaceTolerance = 0.05f;
constexpr float kDirectionTolerance = 5.0f;

/** A phase counts as over this close to its end, s. */
constexpr float kPhaseEndMargin = 0.005f;

/** Under this remaining time a kick counts as done, s. */
constexpr float kDoneMargin = 0.001f;

controller::FixedAngleTrace& keyframes() {
    return controller::FixedAngleTrace::GetSingleton();
}

const core::WorldModel& worldModel() {
    return core::WorldModel::GetSingleton();
}

}  // namespace

BasicKick::DistanceTable BasicKick::mAnkleDist;
BasicKick::DistanceTable BasicKick::mDurationDist;

BasicKick::BasicKick(const Vector2f& target, const Vector2f& stanceOffset, float kickAngle, bool leftFoot,
                     Task* parent)
    : Task(-1, parent),
      mStanceOffset(stanceOffset),
      mTarget(target),
      mLeftFoot(leftFoot),
      mKickFoot(leftFoot ? Humanoid::LFOOT : Humanoid::RFOOT),
      mKickAngle(kickAngle) {
    const Humanoid* model = core::currentHumanoid();
    const float h = model ? model->getHalfFeetDistance() : 0.0f;
    if (model)
        mKickAnkleJoint = model->getJointSensorId(leftFoot ? kLeftAnklePitch : kRightAnklePitch);
    const float height = Walk::mWalkHeight;
    append(boost::make_shared<MoveCoM>(Vector3f(0, 0, height), mShiftTime, this));
    // The pose frame's x points to the right: the left foot's support is the right foot at +h.
    const float side = leftFoot ? kShiftShare * h : -kShiftShare * h;
    append(boost::make_shared<MoveCoM>(Vector3f(side, 0, height), mShiftTime, this));
}

BasicKick::~BasicKick() = default;

const std::string& BasicKick::firstKickName() const {
    return mKeyframeNames[mLeftFoot ? kFirstLeft : kFirstRight];
}

BasicKick::KickParameter BasicKick::calKickParameter() {
    const float ox = mStanceOffset.x();
    const float oy = mStanceOffset.y();
    const float alpha = mKickAngle;
    const math::Vector3f& ball3 = worldModel().mBallPos;
    const Vector2f ball(ball3.x(), ball3.y());
    // The angle of the stance offset as seen from the ball, relative to the body direction (up
    // to a right angle between body and kick) or to the kick direction (beyond it).
    const float d = alpha <= 90.001f ? 90.0f - alpha - math::atan2Deg(ox, oy) : math::atan2Deg(oy, ox);
    const float kick = math::normalizeAngle(math::atan2Deg(mTarget.y() - ball.y(), mTarget.x() - ball.x()));
    const float direction = mLeftFoot ? kick + alpha : kick - alpha;
    const float a = mLeftFoot ? kick - d : kick + d;
    const float r = std::sqrt(ox * ox + oy * oy);
    mKickParameter[kKickX] = ball.x() + r * math::cosDeg(a);
    mKickParameter[kKickY] = ball.y() + r * math::sinDeg(a);
    mKickParameter[kKickDirection] = direction;
    return mKickParameter;
}

bool BasicKick::isAchieveable() const {
    const core::WorldModel& wm = worldModel();
    return std::fabs(wm.mMyPos.x() - mKickParameter[kKickX]) < kPlaceTolerance &&
           std::fabs(wm.mMyPos.y() - mKickParameter[kKickY]) < kPlaceTolerance &&
           std::fabs(math::normalizeAngle(mKickParameter[kKickDirection] - wm.mMyBodyDirection)) < kDirectionTolerance;
}

bool BasicKick::isDone() const {
    return mSubTaskList.empty() && getRemainTime() < kDoneMargin;
}

bool BasicKick::shouldContinueKick() {
    const math::Vector3f& ball3 = worldModel().mBallPos;
    const Vector2f ball(ball3.x(), ball3.y());
    if (mBallAtStart.length() > 999.0f) {
        mBallAtStart = ball;
        return true;
    }
    if ((ball - mBallAtStart).length() <= kBallMovedLimit)
        return true;
    // Lifting and drawing back the leg may push the ball a little: only the swing gives up.
    const std::string& playing = keyframes().mCurrentTaskName;
    return playing == mKeyframeNames[kFirstRight] || playing == mKeyframeNames[kSecondLeft] ||
           playing == mKeyframeNames[kFirstLeft] || playing == mKeyframeNames[kSecondRight];
}

Task::ActionPtr BasicKick::perform() {
    controller::FixedAngleTrace& player = keyframes();
    if (!shouldContinueKick()) {
        mDuration = 0;
        clear();
        return player.controlPreferThan("squat", "*");
    }
    const float t = now();
    if (!mSubTaskList.empty()) {
        if (mStartTime < 0) {
            mStartTime = t;
            mDuration = player.calTaskTime(firstKickName()) + 2 * mShiftTime;
        }
        const ActionPtr shift = Task::perform();
        if (shift)
            return shift;
        player.setCurrentTask(firstKickName());
    }
    const std::string& playing = player.mCurrentTaskName;
    if (playing == mKeyframeNames[kFirstRight] || playing == mKeyframeNames[kFirstLeft])
        return player.controlPreferThan(firstKickName(), "*");
    if (!mKeyframeNames[kSwingName].empty() && playing == mKeyframeNames[kSwingName]) {
        if (mSwingStartTime < 0) {
            mSwingStartTime = t;
            const auto record = player.mTasks.find(mKeyframeNames[kSwingName]);
            mSwingTaskTime = record == player.mTasks.end() ? 0.0f : record->second.mPoseDuration;
            mDuration += mPhaseMargin;
        }
        const float r = mSwingStartTime + mSwingTaskTime - t;
        if (r + mPhaseMargin <= kPhaseEndMargin) {
            player.setCurrentTask(mKeyframeNames[kAccName]);
            return boost::make_shared<action::JointAction>();
        }
        return amendBaituiJointPose2(r >= 0 ? r : r + mPhaseMargin);
    }
    if (!mKeyframeNames[kAccName].empty() && playing == mKeyframeNames[kAccName]) {
        if (mAccStartTime < 0) {
            mAccStartTime = t;
            mStartTime = t;
        }
        if (mSwingDuration < 0) {
            mSwingDuration = getDesiredDuration();
            mDuration = mSwingDuration + mRecoverTime;
        }
        if (getRemainTime() >= mRecoverTime + kPhaseEndMargin)
            return amendAccJointPose(mSwingDuration + mAccStartTime - t);
        player.setCurrentTask("squat");
        return player.controlPreferThan("squat", "*");
    }
    return player.controlPreferThan("squat", "*");
}

BasicKick::AngleMap BasicKick::phasePose(std::size_t index) const {
    const controller::FixedAngleTrace& player = keyframes();
    const auto record = player.mTasks.find(mKeyframeNames[index]);
    if (record == player.mTasks.end())
        return AngleMap();
    const auto pose = player.mPoses.find(record->second.mPoseName);
    if (pose == player.mPoses.end())
        return AngleMap();
    if (!mLeftFoot)
        return pose->second.jointAngles();
    perception::JointPerception mirrored = pose->second;
    mirrored.exchange();
    return mirrored.jointAngles();
}

Matrix BasicKick::bodyInGround() const {
    const core::WorldModel& wm = worldModel();
    const Matrix ground = !wm.mMyGroundTrans;
    return ground * wm.getBoneTrans(Humanoid::BODY);
}

void BasicKick::calFootCorrection() {
    const core::WorldModel& wm = worldModel();
    const float oy = mLeftFoot ? -mStanceOffset.y() : mStanceOffset.y();
    // Where the ball should lie beside the kicking foot, and where it does: ground frame (right, forward).
    const Vector2f planned(oy, -mStanceOffset.x());
    const Vector3f measured = wm.mMyGroundTrans.rot().transposed() * (wm.mBallPos - wm.mMyPos);
    mFootCorrection = Vector3f(planned.x() - measured.x(), planned.y() - measured.y(), 0);
}

bool BasicKick::kickFootOf(const Matrix& base, const AngleMap& pose, Matrix& foot) const {
    const Humanoid* model = core::currentHumanoid();
    Humanoid::Route route;
    if (!model || !model->findRoute(Humanoid::BODY, mKickFoot, route))
        return false;
    Humanoid::MatrixMap mats;
    model->forwardKinematics(route, base, pose, mats);
    const auto it = mats.find(model->getBoneId(mKickFoot));
    if (it == mats.end())
        return false;
    foot = it->second;
    return true;
}

float BasicKick::kickShankInclination() const {
    const Humanoid* model = core::currentHumanoid();
    if (!model)
        return 0;
    const core::WorldModel& wm = worldModel();
    const ESkeleton support = mLeftFoot ? Humanoid::RFOOT : Humanoid::LFOOT;
    const ESkeleton shank = mLeftFoot ? Humanoid::LSHANK : Humanoid::RSHANK;
    // The supporting foot in the ground frame, so that the inclination is taken about the
    // body's own right-pointing axis whatever way the robot faces on the field.
    const Matrix supportFoot = !wm.mMyGroundTrans * wm.getBoneTrans(support);
    AngleMap present;
    wm.mPredictedPerception.mJointPerception.jointAngles(present);
    Humanoid::MatrixMap mats;
    model->forwardKinematics(support, supportFoot, present, mats);
    const auto it = mats.find(model->getBoneId(shank));
    if (it == mats.end())
        return 0;
    const Matrix::Rotation& r = it->second.rot();
    return math::atan2Deg(r(2, 1), r(2, 2));
}

Task::ActionPtr BasicKick::amendAccJointPose(float t) {
    AngleMap pose = phasePose(kAccName);
    const Humanoid* model = core::currentHumanoid();
    const Matrix base = bodyInGround();
    Matrix foot;
    calFootCorrection();
    if (mAccJointAngles.empty()) {
        if (model && kickFootOf(base, pose, foot)) {
            foot.pos() -= mFootCorrection;
            AngleMap solved = pose;
            if (model->legInverseKinematics(mLeftFoot, base, foot, solved)) {
                pose = solved;
                mAccJointAngles = solved;
            }
        }
    } else {
        pose = mAccJointAngles;
    }
    // Keep the kicking foot's sole level with the ground whatever the shank's present tilt.
    if (mKickAnkleJoint >= 0)
        pose[static_cast<unsigned int>(mKickAnkleJoint)] -= kickShankInclination();
    return controller::Timing::control(worldModel().newest(), pose, t);
}

Task::ActionPtr BasicKick::amendBaituiJointPose2(float t) {
    if (mSwingJointAngles.empty()) {
        amendAccJointPose(-1);
        const Humanoid* model = core::currentHumanoid();
        AngleMap pose = phasePose(kSwingName);
        // The correction is a ground-frame vector: the foot is placed in the ground frame too.
        const Matrix base = bodyInGround();
        Matrix foot;
        if (model && kickFootOf(base, pose, foot)) {
            foot.pos() -= mFootCorrection;
            if (model->legInverseKinematics(mLeftFoot, base, foot, pose))
                mSwingJointAngles = pose;
        }
    }
    return controller::Timing::control(worldModel().newest(), mSwingJointAngles, t);
}

Task::ActionPtr BasicKick::amendBaituiJointPose(float t) {
    if (mSwingJointAngles.empty()) {
        amendAccJointPose(-1);
        if (mAccJointAngles.empty())
            return keyframes().controlPreferThan("oblique45III", "*");
        const AngleMap swing = phasePose(kSwingName);
        const AngleMap acc = phasePose(kAccName);
        for (const auto& [id, angle] : swing) {
            const auto solved = mAccJointAngles.find(id);
            const auto keyframe = acc.find(id);
            mSwingJointAngles[id] = (solved == mAccJointAngles.end() ? 0.0f : solved->second) -
                                    (keyframe == acc.end() ? 0.0f : keyframe->second) + angle;
        }
    }
    return controller::Timing::control(worldModel().newest(), mSwingJointAngles, t);
}

}  // namespace task
