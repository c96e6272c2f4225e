/*
 * Runs the player's decision cycle: joins the game, then turns the world model's newest state into
 * one bundle of commands, with the play mode routed to a handler that a derived class supplies.
 * think settles the shared strategy values first (the goalkeeper's own choice, or what was heard),
 * adds the head command, and ends with one body command. Two holds, for a lifted robot and for one
 * long without vision, come before the play mode and can end the cycle early. Body motion shares
 * the queue mTask, the balance watch mKeepBalance and the keyframe controller, so standStill and
 * beamAndInit empty the queue when they take over.
 */
#include "soccer/Player.h"

#include <cmath>
#include <iostream>

#include <boost/make_shared.hpp>

#include "controller/FixedAngleTrace.h"
#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/action/InitAction.h"
#include "core/action/JointAction.h"
#include "core/action/Say.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/perception/Message.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Random.h"
#include "soccer/PassZoneStrategy.h"
#include "task/CameraMotion.h"
#include "task/Fall.h"
#include "task/KeepFall.h"

namespace soccer {
namespace {

/** Closer than this to the beam target (metres, across the field) the player is not beamed again. */
constexpr float kBeamTolerance = 0.05f;

/** The player the goalkeeper names in its team message. */
constexpr int kDesignatedPlayer = 4;

}  // namespace

Player::Player() = default;

// Pure virtual in the header, yet it needs this body: the destructor of a derived class calls it.
Player::~Player() = default;

float Player::now() {
    return core::WorldModel::GetSingleton().newest().mTime.mNow;
}

bool Player::amIGoalKeeper() {
    const configuration::Formation::FormationData* mine =
        configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    // Without a formation entry of its own the player counts as a field player.
    return mine && mine->type == configuration::Formation::PT_GOALKEEPER;
}

unsigned Player::ourGoalKeeperUnum() {
    return configuration::Configuration::GetSingleton().getFormation().getGoalKeeperUnum();
}

bool Player::init() {
    // Each step returns early on failure, so the init command goes out only once the world model
    // has accepted a perception.
    if (!core::Agent::init())
        return false;
    const boost::shared_ptr<perception::Perception> first = sense();
    if (!first)
        return false;
    if (!core::WorldModel::GetSingleton().update(first))
        return false;
    const configuration::Options& options = configuration::Configuration::GetSingleton().getOptions();
    return perform(boost::make_shared<action::InitAction>(options.getTeamName(), options.getUnum()));
}

Player::ActionPtr Player::think() {
    const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
    const bool goalKeeper = amIGoalKeeper();
    // Built before myhear, so the message carries the goalkeeper's own choice and not values heard
    // in this same cycle.
    if (goalKeeper)
        actions->add(goalKeeperSay());
    myhear();
    const core::WorldModel& wm = core::WorldModel::GetSingleton();
    // Must come before headCommand, which asks mRobotsAround for a glance target. A cycle without
    // vision brings no new sightings, so the record is left as it was.
    if (wm.newest().mVision)
        mRobotsAround.update(wm.mOpponents, wm.mTeammates, now());
    actions->add(headCommand());

    using namespace serversetting;
    const TPlayMode mode = wm.newest().mGameState.mPlayMode;
    // In these modes both holds below are overruled and the mode's handler runs whatever they
    // report.
    const bool beamMode = mode == BeforeKickOff || mode == Goal_Left || mode == Goal_Right;
    const bool touching = wm.hasFootForceReading(true) || wm.hasFootForceReading(false);
    // On its feet with nothing bringing it down: no balance task, and no dive or dive's hold of the
    // goalkeeper, whose feet leave the ground while the posture may still read balanced for a cycle.
    const task::Task::TaskPtr head = mTask.getFirstSubTask();
    // With an empty queue head is null, both casts give null, and the player counts as not going
    // down.
    const bool goingDown =
        boost::dynamic_pointer_cast<task::Fall>(head) || boost::dynamic_pointer_cast<task::KeepFall>(head);
    const bool upright = task::KeepBalance::mCurrentState == task::KeepBalance::PS_BALANCED &&
                         mKeepBalance.getSubTaskCount() == 0 && !goingDown;
    const bool held = wm.newestGyroRate().length() < SetDownHold::kHeldTurnRate;
    // update stands first in the condition so that it runs in the beam modes too and the hold
    // keeps its touch record current; behind !beamMode it would be skipped there.
    if (mSetDownHold.update(touching, now(), upright && held && !beamMode) && !beamMode) {
        actions->add(standStill());
        // The bundle already holds the head command and, for the goalkeeper, the team message;
        // only the play mode's handler is skipped.
        return actions;
    }
    // A field player that has not localised for seconds stands while its head looks for landmarks.
    const bool mayPause = !beamMode && !goalKeeper;
    // Again update comes first, so it is called even when mayPause is false. It is not reached in
    // a cycle the set-down hold has ended.
    if (mBlindWalkPause.update(now(), wm.mLastVisionTime, upright && mayPause) && mayPause) {
        actions->add(standStill());
        return actions;
    }
    ActionPtr body;
    switch (mode) {
    case BeforeKickOff:
        body = playBeforeKickOff();
        break;
    case KickOff_Left:
    case KickOff_Right:
        body = playKickOff();
        break;
    case PlayOn:
        body = playPlayOn();
        break;
    case KickIn_Left:
    case KickIn_Right:
        body = playKickIn();
        break;
    case corner_kick_left:
    case corner_kick_right:
        body = playCornerKick();
        break;
    case goal_kick_left:
    case goal_kick_right:
        body = playGoalKick();
        break;
    case offside_left:
    case offside_right:
        body = playOffSide();
        break;
    case GameOver:
        body = playGameOver();
        break;
    case Goal_Left:
    case Goal_Right:
        body = playGoal();
        break;
    case free_kick_left:
    case free_kick_right:
        body = playFreeKick();
        break;
    default:
        // An unlisted mode is played like PlayOn, and the warning is printed again in each such
        // cycle.
        std::cerr << "[WARNING] Player can not handle this Play Mode!\n";
        body = playPlayOn();
        break;
    }
    actions->add(body);
    return actions;
}

Player::ActionPtr Player::goalKeeperSay() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    wm.mFormationType = chooseFormation();
    // Once per second of game time: the hundredths of the game time, cut toward zero, are whole
    // hundreds. The zone said in between is the last one worked out.
    const long hundredths = static_cast<long>(wm.newest().mGameState.mGameTime * 100);
    // A game time of 12.5 gives 1250, remainder 50, and keeps the old zone; 13.0 gives 1300,
    // remainder 0, and works out a new one. While the clock rests on a whole second, such as 0,
    // the zone is worked out at every call.
    if (hundredths % 100 == 0) {
        const PassZoneStrategy zones;
        wm.mPassZoneI = zones.bestI;
        wm.mPassZoneJ = zones.bestJ;
    }
    // Written here directly because myhear makes the goalkeeper skip its own message.
    wm.mDesignatedUnum = kDesignatedPlayer;
    const std::string text =
        perception::Message::MakeDirectMsg(wm.mFormationType, wm.mPassZoneI, wm.mPassZoneJ, kDesignatedPlayer);
    if (text.empty())
        return ActionPtr();
    return boost::make_shared<action::Say>(text);
}

void Player::myhear() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    const bool goalKeeper = amIGoalKeeper();
    for (const boost::shared_ptr<perception::Hear>& heard : wm.newest().mHears) {
        if (!heard || (goalKeeper && heard->mIsSelf))
            continue;
        perception::Message message;
        // The world model is written only after a successful decode, so a foreign or damaged
        // message leaves the earlier values in place.
        if (!message.DestructDirectMsg(heard->mMessage))
            continue;
        wm.mFormationType = message.mFormation;
        wm.mPassZoneI = message.mZoneI;
        wm.mPassZoneJ = message.mZoneJ;
        wm.mDesignatedUnum = message.mDesignatedPlayer;
    }
}

Player::ActionPtr Player::headCommand() {
    core::WorldModel& wm = core::WorldModel::GetSingleton();
    if (wm.newest().mVision) {
        // The goalkeeper keeps its eyes on the ball: a glance as an attacker closes in lost it shots.
        task::CameraMotion camera(nullptr, amIGoalKeeper() ? std::nullopt
                                                           : mRobotsAround.glanceTarget(wm.mMyPos, now()));
        return camera.perform();
    }
    // No vision this cycle: keep the head turning as head control last chose.
    const boost::shared_ptr<action::JointAction> head = boost::make_shared<action::JointAction>();
    // Joint 0 takes the pan speed and joint 1 the tilt speed.
    head->set4Search(0, wm.mHeadPanSpeed);
    head->set4Search(1, wm.mHeadTiltSpeed);
    return head;
}

Player::ActionPtr Player::holdSquat() {
    controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    const std::string& playing = keyframes.mCurrentTaskName;
    // An empty name means no chain has been started, which leads to "squat" just as a finished
    // chain does.
    if (!playing.empty() && playing != controller::FixedAngleTrace::kChainEnd)
        return keyframes.continueTask();
    return keyframes.controlPreferThan("squat", "*");
}

Player::ActionPtr Player::standStill() {
    // The balance watch is asked first, so a robot losing its balance reacts instead of being
    // forced into the pose.
    if (const ActionPtr reaction = mKeepBalance.perform()) {
        mTask.clear();
        return reaction;
    }
    mTask.clear();
    // Unlike holdSquat, this does not let a playing chain run to its end.
    return controller::FixedAngleTrace::GetSingleton().controlPreferThan("squat", "*");
}

namespace {

/** Whether the newest play mode is the left-side variant of its pair (left, right). */
bool ours(serversetting::TPlayMode left, serversetting::TPlayMode right) {
    const serversetting::TPlayMode mode = core::WorldModel::GetSingleton().newest().mGameState.mPlayMode;
    const serversetting::TTeamIndex side = perception::GameState::getTeamIndex();
    // In KickOff_Right a right-side team gets true and a left-side team false. A false result
    // sends the dispatchers below to the opponent's handler, so each must be called only in a mode
    // of its own pair.
    return (mode == left && side == serversetting::TI_LEFT) || (mode == right && side == serversetting::TI_RIGHT);
}

}  // namespace

Player::ActionPtr Player::playKickOff() {
    return ours(serversetting::KickOff_Left, serversetting::KickOff_Right) ? playOurKickOff() : playOppKickOff();
}

Player::ActionPtr Player::playKickIn() {
    return ours(serversetting::KickIn_Left, serversetting::KickIn_Right) ? playOurKickIn() : playOppKickIn();
}

Player::ActionPtr Player::playCornerKick() {
    return ours(serversetting::corner_kick_left, serversetting::corner_kick_right) ? playOurCornerKick()
                                                                                   : playOppCornerKick();
}

Player::ActionPtr Player::playGoalKick() {
    return ours(serversetting::goal_kick_left, serversetting::goal_kick_right) ? playOurGoalKick()
                                                                               : playOppGoalKick();
}

Player::ActionPtr Player::playOffSide() {
    return ours(serversetting::offside_left, serversetting::offside_right) ? playOurOffSide() : playOppOffSide();
}

Player::ActionPtr Player::playGoal() {
    return ours(serversetting::Goal_Left, serversetting::Goal_Right) ? playOurGoal() : playOppGoal();
}

Player::ActionPtr Player::playFreeKick() {
    return ours(serversetting::free_kick_left, serversetting::free_kick_right) ? playOurFreeKick()
                                                                               : playOppFreeKick();
}

Player::ActionPtr Player::beamAndInit(const Vector3f& pos) {
    // The command returned here is dropped; the reset follows, so no balance reaction carries over
    // to the new place.
    mKeepBalance.perform();
    mKeepBalance.reset();
    mTask.clear();
    const ActionPtr beam = boost::make_shared<action::BeamAction>(pos);
    controller::FixedAngleTrace& keyframes = controller::FixedAngleTrace::GetSingleton();
    // Requested before the distance test, so the chain "init" is asked for even when its command
    // is then discarded in favour of "squat".
    const ActionPtr init = keyframes.controlPreferThan("init", "*");
    const Vector3f& seen = core::WorldModel::GetSingleton().mMyVisionPos;
    const boost::shared_ptr<action::Actions> actions = boost::make_shared<action::Actions>();
    // Only x and y count, not pos[2]. Seen 0.03 m off in both, the distance is about 0.042 and the
    // player stays; 0.04 m off in both gives about 0.057 and it is beamed.
    if (std::hypot(pos[0] - seen[0], pos[1] - seen[1]) < kBeamTolerance) {
        actions->add(keyframes.controlPreferThan("squat", "*"));
        return actions;
    }
    // The beam goes in ahead of the pose command; the bundle keeps that order.
    actions->add(beam);
    actions->add(init);
    return actions;
}

Player::ActionPtr Player::randomBeam() {
    const double across = math::random<double>(-3.5, 3.5);
    const double along = math::random<double>(-5.5, -0.5);
    // The cast cuts toward zero: -2.37 becomes -23.7, then -23, then -2.3. Values therefore move
    // toward the centre but stay within the drawn ranges, and x never comes nearer to the halfway
    // line than -0.5.
    const float y = static_cast<float>(static_cast<int>(across * 10) / 10.0);
    const float x = static_cast<float>(static_cast<int>(along * 10) / 10.0);
    return boost::make_shared<action::BeamAction>(Vector3f(x, y, 0));
}

Player::ActionPtr Player::mysay(int, bool, float x1, float y1, float x2, float y2) {
    // The two unnamed parameters have no effect; the number 9 and the flag are fixed, and both
    // points get height 0.
    const std::string text =
        perception::Message::makeSen1(nullptr, 9, true, perception::mVector3f{x1, y1, 0}, perception::mVector3f{x2, y2, 0});
    return boost::make_shared<action::Say>(text);
}

}  // namespace soccer
