#pragma once

#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/action/Action.h"
#include "core/configuration/Configuration.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "soccer/Player.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/Walk.h"

namespace soccertest {

/** An action that only names itself: what a handler returned shows in the command text. */
class Marker : public action::Action {
public:
    explicit Marker(std::string name) : mName(std::move(name)) {}
    std::string command() const override { return "<" + mName + ">"; }

private:
    std::string mName;
};

/**
 * A player whose play-mode handlers return markers of their names, with its motion queue and
 * remembered skill state open to the test.
 */
class MarkerPlayer : public soccer::Player {
public:
    using Player::mPassTarget;
    using Player::mShotAimAngle;
    using Player::mShotAimPoint;
    using Player::mShotAimTime;
    using Player::mRobotsAround;
    using Player::mTask;

#define QOR_MARKER_HANDLER(name) \
    ActionPtr name() override { return boost::make_shared<Marker>(#name); }
    QOR_MARKER_HANDLER(playPlayOn)
    QOR_MARKER_HANDLER(playBeforeKickOff)
    QOR_MARKER_HANDLER(playOurKickOff)
    QOR_MARKER_HANDLER(playOppKickOff)
    QOR_MARKER_HANDLER(playOurKickIn)
    QOR_MARKER_HANDLER(playOppKickIn)
    QOR_MARKER_HANDLER(playOurCornerKick)
    QOR_MARKER_HANDLER(playOppCornerKick)
    QOR_MARKER_HANDLER(playOurGoalKick)
    QOR_MARKER_HANDLER(playOppGoalKick)
    QOR_MARKER_HANDLER(playOurOffSide)
    QOR_MARKER_HANDLER(playOppOffSide)
    QOR_MARKER_HANDLER(playGameOver)
    QOR_MARKER_HANDLER(playOurGoal)
    QOR_MARKER_HANDLER(playOppGoal)
    QOR_MARKER_HANDLER(playOurFreeKick)
    QOR_MARKER_HANDLER(playOppFreeKick)
#undef QOR_MARKER_HANDLER

    /** The walk at the head of the motion queue; null when the head is something else. */
    const task::Walk* headWalk() const { return dynamic_cast<const task::Walk*>(mTask.getFirstSubTask().get()); }
};

/**
 * A Nao as the current robot, the world model at game time 10 with the player standing at the
 * origin, and the player entry of a formation.conf number.
 */
class SkillTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        if (IsSkipped())
            return;
        mClock.at(10.0f);
        wm().mMyPos = math::Vector3f(0, 0, 0);
        wm().mMyVisionPos = math::Vector3f(0, 0, 0.5f);
        wm().mOpponents.clear();
        wm().mTeammates.clear();
        wm().mDribbleOnRight = false;
    }

    static core::WorldModel& wm() { return core::WorldModel::GetSingleton(); }

    /** Makes entry number of the shipped formation "2v2" this player's. */
    static void playAs(unsigned number) {
        configuration::Formation& formation = configuration::Configuration::GetSingleton().getFormation();
        if (formation.getFormations().empty())
            formation.loadFile(QOR_SOURCE_DIR "formation.conf");
        formation.setMyFormation("2v2", number);
    }

    static void place(const math::Vector2f& me, float bodyDirection, const math::Vector2f& ball) {
        wm().mMyPos = math::Vector3f(me.x(), me.y(), 0);
        wm().mMyVisionPos = math::Vector3f(me.x(), me.y(), 0.5f);
        wm().mMyBodyDirection = bodyDirection;
        wm().mBallPos = math::Vector3f(ball.x(), ball.y(), 0.042f);
        wm().mBallStopPos = wm().mBallPos;
    }

    testsupport::MotionClock mClock;
};

}  // namespace soccertest
