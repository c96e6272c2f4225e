/*
 * Picks one head movement per cycle from the newest vision and turns it into pan and tilt speeds.
 * perform has chooseMode run a mode, then lets holdShortOfStops slow a joint that would run into
 * its stop. Each mode writes its speeds both to the action and to the world model. The two must
 * agree, because the world model's copy stands in for a joint without an entry and tells the next
 * cycle how fast the head is still turning.
 */
#include "task/CameraMotion.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "core/CurrentHumanoid.h"
#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace task {
namespace {

constexpr unsigned int kPan = 0;
constexpr unsigned int kTilt = 1;

/** The number of static flags (corner flags and goal posts) the vision shows; no set is built. */
std::size_t countStaticFlags(const perception::Vision& vision) {
    std::size_t flags = 0;
    for (const auto& entry : vision.mObjectPol) {
        if (perception::Vision::isStaticFlag(entry.first))
            ++flags;
    }
    return flags;
}

}  // namespace

int CameraMotion::mLostBallCycles = 0;

CameraMotion::CameraMotion(Task* parent, const std::optional<math::Vector2f>& glanceAt)
    : Task(-1, parent), mGlanceAt(glanceAt) {}

Task::ActionPtr CameraMotion::perform() {
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    // Taken before chooseMode, which overwrites the world model's speeds with the new ones.
    const float lastPan = wm.mHeadPanSpeed;
    const float lastTilt = wm.mHeadTiltSpeed;
    const boost::shared_ptr<action::JointAction> action = chooseMode();
    holdShortOfStops(*action, lastPan, lastTilt);
    return action;
}

float CameraMotion::speedShortOfStop(float angle, float speed, float low, float high) {
    if (!std::isfinite(angle))
        return speed;
    if (speed > 0)
        return std::clamp((high - kStopMargin - angle) / kCommandTime, 0.0f, speed);
    if (speed < 0)
        return std::clamp((low + kStopMargin - angle) / kCommandTime, speed, 0.0f);
    return speed;
}

void CameraMotion::holdShortOfStops(action::JointAction& action, float lastPanSpeed, float lastTiltSpeed) {
    const robot::humanoid::Humanoid* humanoid = core::currentHumanoid();
    if (!humanoid)
        return;
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const perception::JointPerception& joints = wm.newest().mJointPerception;
    const auto& dofs = humanoid->getDOFs();
    for (const unsigned int joint : {kPan, kTilt}) {
        const auto dof = dofs.find(joint);
        if (dof == dofs.end())
            continue;
        // The server keeps a joint's last speed while a command names it not; so do the repeats.
        float& remembered = joint == kPan ? wm.mHeadPanSpeed : wm.mHeadTiltSpeed;
        // Where the joint stands when this command takes over: a cycle on at the speed sent last.
        const float topSpeed =
            static_cast<float>(static_cast<double>(dof->second.mJointMaxSpeed) * 180.0 / math::kPi);
        // The ball sweep asks for 50000, which over 0.02 s would put the start 1000 degrees on;
        // limited to a top speed of 351.77 it is 7.03 degrees.
        float last = joint == kPan ? lastPanSpeed : lastTiltSpeed;
        if (topSpeed > 0)
            last = std::clamp(last, -topSpeed, topSpeed);
        const float start = joints.jointAng(joint) + last * kCycle;
        const auto entry = action.mJointSpeeds.find(joint);
        // The action holds radians per second although set4Search is given degrees, so an entry is
        // converted back first.
        const float speed = entry == action.mJointSpeeds.end()
                                ? remembered
                                : static_cast<float>(static_cast<double>(entry->second) * 180.0 / math::kPi);
        const float held =
            speedShortOfStop(start, speed, dof->second.mLowStopDeg, dof->second.mHighStopDeg);
        // At the top speed or beyond the server turns the joint alike: the mode's speed stands.
        if (held == speed || (topSpeed > 0 && std::fabs(held) >= topSpeed))
            continue;
        action.set4Search(joint, held);
        // The next cycle reads this as the speed sent last, so it must be the held speed and not
        // the mode's wish.
        remembered = held;
    }
}

boost::shared_ptr<action::JointAction> CameraMotion::chooseMode() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const perception::Perception& newest = wm.newest();
    const perception::Vision* vision = newest.mVision.get();
    const bool ball = vision && vision->canISeeBall();
    const std::size_t flags = vision ? countStaticFlags(*vision) : 0;

    // Returns before the ball is considered, so a glance leaves mLostBallCycles alone and an
    // interrupted turn back to the ball resumes where it stopped.
    if (mGlanceAt && math::isFinite(*mGlanceAt) && newest.mTime.mNow - wm.mLastVisionTime < 3.0f)
        return glance(*mGlanceAt);
    if (!ball) {
        // Counts 0 to 9 give the ten turns back; at 10 the value jumps to 100, and later cycles
        // without the ball sweep until one with ball and two landmarks resets it.
        if (mLostBallCycles <= 9) {
            ++mLostBallCycles;
            return searchBallAfterGreat();
        }
        mLostBallCycles = 100;
        return searchBall();
    }
    if (flags >= 2) {
        mLostBallCycles = 0;
        wm.mHeadPanSpeed = 0;
        wm.mHeadTiltSpeed = 0;
        const boost::shared_ptr<action::JointAction> still = boost::make_shared<action::JointAction>();
        // The zeros have to be sent, as a joint without an entry would keep its last speed.
        still->set4Search(kPan, 0);
        still->set4Search(kTilt, 0);
        return still;
    }
    // Losing the ball after such a cycle leads straight to the sweep, with no turn back first.
    mLostBallCycles = 100;
    if (newest.mTime.mNow - wm.mLastVisionTime >= 3.0f)
        return searchFlags();
    return stickToBall();
}

boost::shared_ptr<action::JointAction> CameraMotion::searchBallAfterGreat() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float pan = wm.mBallPolar[1] < 0 ? -500.0f : 500.0f;
    const float tilt = wm.mBallPolar[2] < 0 ? -500.0f : 500.0f;
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    action->set4Search(kPan, pan);
    action->set4Search(kTilt, tilt);
    wm.mHeadPanSpeed = pan;
    wm.mHeadTiltSpeed = tilt;
    return action;
}

boost::shared_ptr<action::JointAction> CameraMotion::glance(const math::Vector2f& at) {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const perception::JointPerception& joints = wm.newest().mJointPerception;
    const float bearing = math::atan2Deg(at.y() - wm.mMyPos.y(), at.x() - wm.mMyPos.x());
    // The pan counts from the torso, so the body direction comes off the field bearing. A place
    // 150 degrees to one side is cut to 115.
    const float pan =
        std::clamp(math::normalizeAngle(bearing - wm.mMyBodyDirection), -kGlancePanLimit, kGlancePanLimit);
    // The server caps a hinge at 351.77 degrees per second; this stays just under it.
    constexpr float kTop = 350;
    // A joint angle that is no number holds that joint still.
    auto toward = [&](float target, unsigned int joint) {
        // A target 12 degrees off gives 12 / 0.06 = 200; one 30 degrees off would need 500 and is
        // capped at 350. A NaN passes through clamp unchanged, hence the test that follows.
        const float speed = std::clamp((target - joints.jointAng(joint)) / kCommandTime, -kTop, kTop);
        return std::isfinite(speed) ? speed : 0.0f;
    };
    wm.mHeadPanSpeed = toward(pan, kPan);
    wm.mHeadTiltSpeed = toward(kGlanceTilt, kTilt);
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    action->set4Search(kPan, wm.mHeadPanSpeed);
    action->set4Search(kTilt, wm.mHeadTiltSpeed);
    return action;
}

boost::shared_ptr<action::JointAction> CameraMotion::stickToBall() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const float h = wm.mBallPolar[1];
    const float v = wm.mBallPolar[2];
    // Both bands are 20 degrees wide and 100 degrees per second for 0.06 s turns 6, so a
    // correction from just outside ends within the band instead of swinging past it.
    const float pan = h > 10 ? 100.0f : (h < -10 ? -100.0f : 0.0f);
    const float tilt = v > -10 ? 100.0f : (v < -30 ? -100.0f : 0.0f);
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    action->set4Search(kPan, pan);
    action->set4Search(kTilt, tilt);
    wm.mHeadPanSpeed = pan;
    wm.mHeadTiltSpeed = tilt;
    return action;
}

boost::shared_ptr<action::JointAction> CameraMotion::searchBall() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const perception::Perception& newest = wm.newest();
    const float now = newest.mTime.mNow;
    const float p = newest.mJointPerception.jointAng(kPan);
    const float t = newest.mJointPerception.jointAng(kTilt);
    const bool positive = wm.mBallSearchDirection;
    // The reversal shows from the next cycle on; the pause keeps one overshoot from flipping twice.
    if (std::fabs(p) > 119 && now - wm.mBallSearchTurnTime > 0.08f) {
        // This toggles whichever way the sweep was going, without looking at the pan's side, so a
        // second flip at the same stop would send the head back into it.
        wm.mBallSearchDirection = !positive;
        wm.mBallSearchTurnTime = now;
    }
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    const float pan = positive ? kBallSweepSpeed : -kBallSweepSpeed;
    action->set4Search(kPan, pan);
    wm.mHeadPanSpeed = pan;
    if (t > 30) {
        action->set4Search(kTilt, -150);
        wm.mHeadTiltSpeed = -150;
    }
    return action;
}

boost::shared_ptr<action::JointAction> CameraMotion::searchFlags() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const perception::JointPerception& joints = wm.newest().mJointPerception;
    const float p = joints.jointAng(kPan);
    const float t = joints.jointAng(kTilt);
    const boost::shared_ptr<action::JointAction> action = boost::make_shared<action::JointAction>();
    if (t <= -7 || t >= 7) {
        // Level the head first; the sweep will start away from the centre on the side the head is on.
        wm.mFlagSearchDirection = p >= 0;
        const float tilt = t <= -7 ? 500.0f : -500.0f;
        action->set4Search(kTilt, tilt);
        action->set4Search(kPan, 0);
        wm.mHeadTiltSpeed = tilt;
        wm.mHeadPanSpeed = 0;
        return action;
    }
    action->set4Search(kTilt, 0);
    wm.mHeadTiltSpeed = 0;
    // Between -70 and 70 the stored direction stands. Levelled at pan 20, the head moves off to
    // the positive side, turns back once past 70 and again once below -70.
    if (p < -70)
        wm.mFlagSearchDirection = true;
    else if (p > 70)
        wm.mFlagSearchDirection = false;
    const float pan = wm.mFlagSearchDirection ? 500.0f : -500.0f;
    action->set4Search(kPan, pan);
    wm.mHeadPanSpeed = pan;
    return action;
}

}  // namespace task
