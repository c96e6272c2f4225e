// The team player's play-mode handlers over play mode x side x role: the task each one queues, the
// beam it sends, or the line it writes; and the goalkeeper's save logic carried out on the motion
// queue with the balance watch's posture and a torso pose set up.

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "soccer/GoalGuard.h"
#include "soccer/TeamPlayer.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/Fall.h"
#include "task/KeepBalance.h"
#include "task/KeepFall.h"
#include "task/Walk.h"

namespace {

using configuration::Formation;
using controller::FixedAngleTrace;
using math::Vector2f;
using math::Vector3f;
using serversetting::TPlayMode;
using serversetting::TTeamIndex;

/** The team player with its motion queue and save logic open to the test. */
class TestTeamPlayer : public soccer::TeamPlayer {
public:
    using TeamPlayer::keepGoal;
    using TeamPlayer::mKeepBalance;
    using TeamPlayer::mTask;
    using TeamPlayer::playOurDeadBall;
    using TeamPlayer::playOppDeadBall;
};

/** Uniform numbers of the project's formation "2v2" by role. */
constexpr unsigned kKeeper = 1;
constexpr unsigned kCentralAttacker = 2;
constexpr unsigned kCentralDefender = 3;
constexpr unsigned kDesignatedMidfielder = 4;
constexpr unsigned kWingDefender = 5;
constexpr unsigned kSweeper = 7;
constexpr unsigned kCentralMidfielder = 8;
constexpr unsigned kWingMidfielder = 9;
constexpr unsigned kWingAttacker = 11;

// Gives each test a robot standing at (-3, 0) with the ball at the centre spot and the formation
// loaded. A test picks its player with become(), adjusts the world model, opens a cycle in a play
// mode and then lets the player think; what it checks is mostly the head of the motion queue or
// the command text.
class TeamPlayerPlayModesTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it touches a robot that may not be there.
        if (IsSkipped())
            return;
        // Saved before the change of directory, which affects the whole process and so has to be
        // undone in TearDown.
        mOldDir = std::filesystem::current_path();
        std::filesystem::current_path(QOR_SOURCE_DIR);
        // Keeps what the loading writes out of the test log.
        testing::internal::CaptureStdout();
        configuration::Configuration::GetSingleton().getFormation().loadFile(std::string(QOR_SOURCE_DIR) +
                                                                             "formation.conf");
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStderr();
        // Creates the singleton here, while stderr is captured and the source directory is
        // current, rather than at some later point inside a test.
        FixedAngleTrace::GetSingleton();
        testing::internal::GetCapturedStderr();
        standAt(Vector2f(-3, 0), 0);
        wm().mBallPos = Vector3f(0, 0, 0.042f);
        wm().mBallStopPos = wm().mBallPos;
        // The position from vision is set apart from the one given by standAt(). The beam decision
        // follows the vision position, so a test about beaming or about the keeper sets it
        // separately.
        wm().mMyVisionPos = Vector3f(-1, 4, 0.5f);
        wm().mMyInterceptTime = 1;
    }
    void TearDown() override {
        // The path is still empty when SetUp stopped at a skip, and then there is no directory to
        // go back to.
        if (!mOldDir.empty())
            std::filesystem::current_path(mOldDir);
        CurrentRobotTest::TearDown();
    }

    core::WorldModel& wm() const { return mClock.worldModel(); }

    /** The player numbered unum of the formation, on the side given. */
    void become(unsigned unum, TTeamIndex side) {
        // The formation entry, the uniform number and the side are held in separate places;
        // setting them together keeps role, number and side consistent for the handlers.
        configuration::Configuration::GetSingleton().getFormation().setMyFormation("2v2", unum);
        perception::GameState::setUnum(unum);
        perception::GameState::setOurTeamIndex(side);
    }

    /** A standing robot at place, facing direction: the torso and the posture the watch reads. */
    void standAt(const Vector2f& place, float direction) {
        // The cast to a reference throws if the current robot is not a humanoid, instead of going
        // on with a null pointer.
        const auto& nao = dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
        // The torso frame is turned by 90 degrees less than the facing direction: facing 0 gives
        // rotZ(-90), facing 90 gives no rotation.
        wm().mBoneTrans[nao.getBoneId(robot::humanoid::Humanoid::BODY)] = math::TransMatrix<float>(
            math::TransMatrix<float>::rotZ(direction - 90.0f), Vector3f(place.x(), place.y(), 0.35f));
        wm().mMyPos = Vector3f(place.x(), place.y(), 0);
        wm().mMyBodyDirection = direction;
        wm().mMyHeading = direction;
        // Zero angles mean upright. A test that wants the robot lying must therefore set its
        // angles after calling standAt().
        wm().mBodyAngles = Vector3f();
    }

    /** A new cycle in the play mode; the mode of the cycle before is the newest one's until now. */
    perception::Perception& cycle(TPlayMode mode) {
        // The time moves on before the perception is made, so the first cycle of a test is at
        // 20.02 and no two cycles share a time.
        mTime += 0.02f;
        perception::Perception& p = mClock.at(mTime);
        p.mGameState.mPlayMode = mode;
        p.mGameState.mGameTime = mTime;
        // On its feet: both feet read a force (a robot without any is held in the air).
        const auto& robot = dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
        for (const bool left : {true, false})
            p.mForceResistance.mFeedBacks[robot.getFootForceSensorId(left)] = {};
        // It knows where it is: a vision localised it this cycle.
        core::WorldModel::GetSingleton().mLastVisionTime = p.mTime.mNow;
        // Returned by reference so that a test can add readings of its own to this cycle, as the
        // one with the keeper lying on its side does with the accelerometer.
        return p;
    }

    /** The walk at the head of the queue, or none. */
    boost::shared_ptr<const task::Walk> headWalk(const TestTeamPlayer& player) const {
        // Null both for an empty queue and for a head that is some other task, so a test that
        // needs the walk asserts it before using it.
        return boost::dynamic_pointer_cast<const task::Walk>(player.mTask.getFirstSubTask());
    }

    // A handler may return no action; the empty text then lets the searches fail normally instead
    // of dereferencing null.
    static std::string text(const boost::shared_ptr<action::Action>& a) { return a ? a->command() : std::string(); }

    testsupport::MotionClock mClock;
    float mTime = 20.0f;
    // Stays empty until SetUp gets past the skip check; TearDown relies on that.
    std::filesystem::path mOldDir;
};

TEST_F(TeamPlayerPlayModesTest, BeamsToTheFormationPlaceOfTheModeAndSide) {
    TestTeamPlayer player;
    const Formation::FormationData* entry = nullptr;
    const struct {
        const char* what;
        TPlayMode mode;
        TTeamIndex side;
        // A pointer to member picks which of the entry's places is expected, so one table serves
        // all players although each has its own entry.
        Vector3f Formation::FormationData::*place;
        // Added to the formation place: before a kick-off the beam is expected 0.2 m back and 0.3
        // m to the side of the entry, after a goal exactly on it.
        Vector3f shift;
    } cases[] = {
        {"before kick-off", serversetting::BeforeKickOff, serversetting::TI_LEFT,
         &Formation::FormationData::beforeKickOffBeam, Vector3f(-0.2f, 0.3f, 0)},
        {"our goal, left", serversetting::Goal_Left, serversetting::TI_LEFT, &Formation::FormationData::ourGoalBeam,
         Vector3f()},
        {"our goal, right", serversetting::Goal_Right, serversetting::TI_RIGHT,
         &Formation::FormationData::ourGoalBeam, Vector3f()},
        {"their goal, left", serversetting::Goal_Right, serversetting::TI_LEFT,
         &Formation::FormationData::oppGoalBeam, Vector3f()},
        {"their goal, side unknown", serversetting::Goal_Left, serversetting::TI_NONE,
         &Formation::FormationData::oppGoalBeam, Vector3f()},
    };
    for (unsigned unum : {kKeeper, kCentralAttacker, kWingAttacker}) {
        for (const auto& c : cases) {
            become(unum, c.side);
            // Has to be fetched after become(), which selects the entry this call returns.
            entry = configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
            cycle(c.mode);
            const std::string command = text(player.think());
            // The expected text is built by the beam action itself, so number formatting matches.
            // It is searched for within the command because think() may put other parts around it.
            const std::string beam = action::BeamAction((*entry).*(c.place) + c.shift).command();
            EXPECT_NE(command.find(beam), std::string::npos) << c.what << ", player " << unum << ": " << command;
        }
    }
}

TEST_F(TeamPlayerPlayModesTest, APlayerStandingWhereTheBeamPutItIsNotBeamedAgain) {
    TestTeamPlayer player;
    become(kCentralAttacker, serversetting::TI_LEFT);
    const Formation::FormationData& entry =
        *configuration::Configuration::GetSingleton().getFormation().getMyFormationData();
    // The same shift as in the before kick-off case above; without it the offsets in the table
    // would not be measured from where the beam really puts the player.
    const Vector3f place = entry.beforeKickOffBeam + Vector3f(-0.2f, 0.3f, 0);
    const struct {
        const char* what;
        // The height matters as much as the place: 0.5 above it reads as standing, 0.1 as lying.
        // An error of 0.05 on both axes, about 0.07 m in all, still counts as being there, while a
        // metre does not.
        Vector3f seen;
        bool beam;
    } cases[] = {
        {"beam noise away, standing", place + Vector3f(0.05f, -0.05f, 0.5f), false},
        {"far away", place + Vector3f(1.0f, 0, 0.5f), true},
        {"near the place but lying", place + Vector3f(0.1f, 0, 0.1f), true},
    };
    for (const auto& c : cases) {
        // This is the position the decision is made on; the one from standAt() stays at (-3, 0) in
        // all cases.
        wm().mMyVisionPos = c.seen;
        cycle(serversetting::BeforeKickOff);
        EXPECT_EQ(text(player.think()).find("(beam ") != std::string::npos, c.beam) << c.what;
    }
}

TEST_F(TeamPlayerPlayModesTest, KickOffIsTakenByTheFastestOfTheKickingSideAloneTheOthersWait) {
    TestTeamPlayer player;
    const struct {
        const char* what;
        TPlayMode mode;
        TTeamIndex side;
        bool fastest;
        bool walks;
    } cases[] = {
        {"ours, fastest", serversetting::KickOff_Left, serversetting::TI_LEFT, true, true},
        {"ours (right), fastest", serversetting::KickOff_Right, serversetting::TI_RIGHT, true, true},
        {"ours, not fastest", serversetting::KickOff_Left, serversetting::TI_LEFT, false, false},
        {"theirs, fastest", serversetting::KickOff_Right, serversetting::TI_LEFT, true, false},
    };
    for (const auto& c : cases) {
        become(kCentralAttacker, c.side);
        // When the player is not to be the fastest, the keeper's number stands in, so the kick-off
        // belongs to another member of the team.
        wm().mFastestTeammateId = c.fastest ? kCentralAttacker : kKeeper;
        // The player is shared by the cases, and a walk left over from the one before would pass
        // for a new one.
        player.mTask.clear();
        cycle(c.mode);
        player.think();
        const auto walk = headWalk(player);
        EXPECT_EQ(static_cast<bool>(walk), c.walks) << c.what;
        if (!c.walks) {
            // Waiting queues nothing: the squat is run by the fixed-angle trace directly, so it
            // shows in the trace's current task name and not in the motion queue.
            EXPECT_EQ(player.mTask.getSubTaskCount(), 0u) << c.what;
            EXPECT_EQ(FixedAngleTrace::GetSingleton().mCurrentTaskName, "squat") << c.what;
        }
    }
}

// At a kick-off it does not take, the player would normally squat. These cases check that a robot
// on the ground gets up first, whichever side kicks off.
TEST_F(TeamPlayerPlayModesTest, ARobotLyingAtAKickOffItDoesNotTakeGetsUp) {
    TestTeamPlayer player;
    const struct {
        const char* what;
        TPlayMode mode;
        TTeamIndex side;
    } cases[] = {
        {"theirs", serversetting::KickOff_Right, serversetting::TI_LEFT},
        {"ours, another player takes it", serversetting::KickOff_Left, serversetting::TI_LEFT},
    };
    for (const auto& c : cases) {
        become(kCentralAttacker, c.side);
        wm().mFastestTeammateId = kKeeper;
        // Drops the getting-up tasks of the previous case, which would otherwise satisfy the count
        // check below without anything new being queued.
        player.mKeepBalance.reset();
        wm().mBodyAngles = Vector3f(90.0f, 0, 0);  // on its back
        // Twenty cycles are 0.4 s, which gives the balance watch a run of readings to recognise
        // the posture from, not just one.
        for (int i = 0; i < 20; ++i) {
            cycle(c.mode);
            player.think();
        }
        // Both halves are needed: the balance task has queued something, and the squat has not
        // been started over it.
        EXPECT_GT(player.mKeepBalance.getSubTaskCount(), 0u) << c.what;
        EXPECT_NE(FixedAngleTrace::GetSingleton().mCurrentTaskName, "squat") << c.what;
        wm().mBodyAngles = Vector3f();
    }
}

TEST_F(TeamPlayerPlayModesTest, TheKickOffTakerKeepsOffTheBallUntilAnotherPlayerCameToIt) {
    TestTeamPlayer player;
    become(kCentralAttacker, serversetting::TI_LEFT);
    wm().mFastestTeammateId = kCentralAttacker;
    // Just behind the ball on its own half, 0.7 m from the centre spot, as the player about to
    // kick off.
    standAt(Vector2f(-0.7f, 0), 0);
    cycle(serversetting::KickOff_Left);
    player.think();
    // The guard is taken during the kick-off cycle itself. The rest of the test depends on it, so
    // a failure here ends the test.
    ASSERT_TRUE(player.mKickOffGuard.isHeld());

    // Its touch started the play and sent the ball a little way: the taker waits behind it.
    wm().mBallPos = Vector3f(0.4f, 0, 0.042f);
    wm().mBallStopPos = wm().mBallPos;
    cycle(serversetting::PlayOn);
    player.think();
    auto walk = headWalk(player);
    ASSERT_TRUE(walk);
    // The waiting place is 0.6 m behind the ball on the side of our goal: with the ball at x = 0.4
    // that is x = -0.2.
    EXPECT_NEAR(walk->getTarget().x(), 0.4f - 0.6f, 1e-3f);
    EXPECT_NEAR(walk->getTarget().y(), 0, 1e-3f);

    // An opponent has come to the ball: the taker plays it again.
    wm().mOpponents[2] = Vector3f(0.5f, 0.1f, 0.5f);
    cycle(serversetting::PlayOn);
    player.think();
    EXPECT_FALSE(player.mKickOffGuard.isHeld());
    walk = headWalk(player);
    ASSERT_TRUE(walk);
    // The point (-0.2, 0) is where it was waiting; a target more than 5 cm away from it shows that
    // the taker has left that place to play.
    EXPECT_GT((walk->getTarget() - Vector2f(-0.2f, 0)).length(), 0.05f);
}

TEST_F(TeamPlayerPlayModesTest, DeadBallsOfEachSideByRole) {
    TestTeamPlayer player;
    // Close to the left touch line, so the line to our goal runs diagonally and both coordinates
    // of the expected target are tested.
    wm().mBallPos = Vector3f(2, 5.9f, 0.042f);
    wm().mBallStopPos = wm().mBallPos;
    const Vector2f ball(2, 5.9f);
    const Vector2f guard = soccer::GoalGuard::calGoalKeeperDefensePos(ball);
    Vector2f towardOwnGoal = Vector2f(-9, 0) - ball;
    // Shortens the vector from the ball to our goal centre, (-11, -5.9) and about 12.5 m long, to
    // the guarding distance; added to the ball it gives the place between ball and goal.
    towardOwnGoal *= soccer::TeamPlayer::kDeadBallGuard / towardOwnGoal.length();
    const struct {
        const char* what;
        TPlayMode mode;
        TTeamIndex side;
        unsigned unum;
        bool fastest;
        std::optional<Vector2f> walkTo;  // the walk's target; none: only that some walk is queued
    } cases[] = {
        // The opponents' free kick, kick-in and corner: guard, or stand between ball and goal.
        {"their free kick, keeper", serversetting::free_kick_right, serversetting::TI_LEFT, kKeeper, false, guard},
        {"their free kick, fastest", serversetting::free_kick_left, serversetting::TI_RIGHT, kCentralMidfielder, true,
         ball + towardOwnGoal},
        {"their kick-in, fastest", serversetting::KickIn_Right, serversetting::TI_LEFT, kWingDefender, true,
         ball + towardOwnGoal},
        {"their corner, keeper", serversetting::corner_kick_left, serversetting::TI_RIGHT, kKeeper, false, guard},
        {"their goal kick, fastest", serversetting::goal_kick_right, serversetting::TI_LEFT, kCentralAttacker, true,
         ball + towardOwnGoal},
        {"their free kick, others defend", serversetting::free_kick_right, serversetting::TI_LEFT, kSweeper, false,
         std::nullopt},
        // Our own: the keeper guards, the central attacker walks to take it.
        {"our free kick, keeper", serversetting::free_kick_left, serversetting::TI_LEFT, kKeeper, false, guard},
        {"our kick-in, taker", serversetting::KickIn_Left, serversetting::TI_LEFT, kCentralAttacker, true,
         std::nullopt},
        {"our corner, not the fastest", serversetting::corner_kick_right, serversetting::TI_RIGHT, kCentralAttacker,
         false, std::nullopt},
    };
    for (const auto& c : cases) {
        become(c.unum, c.side);
        // No player of the formation used here has number 99, so the player under test is surely
        // not the fastest.
        wm().mFastestTeammateId = c.fastest ? c.unum : 99;
        player.mTask.clear();
        // A play-on cycle goes in first so that the dead ball is a change of mode, with play-on as
        // the mode before it. The player does not think in that cycle.
        cycle(serversetting::PlayOn);
        cycle(c.mode);
        player.think();
        const auto walk = headWalk(player);
        // Fatal, because the target is read through this pointer right after.
        ASSERT_TRUE(walk) << c.what;
        // Where the table gives no place, the case is complete with a walk at the head of the
        // queue; its target is left open.
        if (c.walkTo) {
            EXPECT_NEAR(walk->getTarget().x(), c.walkTo->x(), 1e-3f) << c.what;
            EXPECT_NEAR(walk->getTarget().y(), c.walkTo->y(), 1e-3f) << c.what;
        }
    }
}

// Needs no fixture: the guard place is computed from the ball alone, without a robot or a world
// model.
TEST(DeadBallGuardTest, GuardsOnTheLineToOurGoalOrClearInFrontOfOurKeeper) {
    const struct {
        const char* what;
        Vector2f ball;
        bool onGoalLine;  // on the line from the ball to our goal's centre, kDeadBallGuard from the ball
    } cases[] = {
        {"midfield", {2, 5.9f}, true},
        {"in front of our goal: nearer the keeper than the ball allows otherwise", {-5, 0.5f}, true},
        {"by the corner flag: the line to the goal runs past the keeper", {-8.9f, -3.5f}, false},
        {"by the other corner flag", {-8.9f, 3.5f}, false},
    };
    for (const auto& c : cases) {
        const Vector2f guard = soccer::TeamPlayer::deadBallGuard(c.ball);
        // The distance to the ball holds for both kinds of place. The small tolerance covers
        // rounding when the place lies exactly at that distance.
        EXPECT_GE((guard - c.ball).length(), soccer::TeamPlayer::kDeadBallGuard - 1e-4f) << c.what;
        Vector2f onLine = Vector2f(-9, 0) - c.ball;
        onLine = c.ball + onLine * (soccer::TeamPlayer::kDeadBallGuard / onLine.length());
        // Compares two truth values, so it works both ways: a ball by the corner flag must not
        // give the place on the line, and the others must.
        EXPECT_EQ((guard - onLine).length() < 1e-4f, c.onGoalLine) << c.what;
        if (!c.onGoalLine) {
            const Vector2f keeper = soccer::GoalGuard::calGoalKeeperDefensePos(c.ball);
            // Off the line, the guard stands clear of the keeper by kKeeperKeepOff towards the
            // field, measured along x from the keeper's own defence place.
            EXPECT_NEAR(guard.x(), keeper.x() + soccer::BallContest::kKeeperKeepOff, 1e-4f) << c.what;
        }
    }
}

TEST_F(TeamPlayerPlayModesTest, AtOurGoalKickTheFieldPlayersGetOpen) {
    TestTeamPlayer player;
    wm().mBallPos = Vector3f(-8, 0, 0.042f);
    // Alone in its cell in front of the goal: the open point is the centroid of the box around the ball.
    standAt(Vector2f(-5, 1), 0);
    become(kCentralMidfielder, serversetting::TI_RIGHT);
    // The team's map holds the player itself, which must not cut its own cell. With no one else on
    // the field the whole box is left.
    wm().mTeammates = {{kCentralMidfielder, Vector3f(-5, 1, 0)}};
    wm().mOpponents.clear();
    cycle(serversetting::goal_kick_right);
    player.think();
    const auto walk = headWalk(player);
    ASSERT_TRUE(walk);
    // The box reaches 5 m ahead of the ball, to x = -3, and backwards it ends at our goal line, x
    // = -9, so the centroid is at -6. Across the field it spans the same distance to both sides of
    // the ball, hence y = 0.
    EXPECT_NEAR(walk->getTarget().x(), (-9.0f - 3.0f) / 2, 1e-3f);
    EXPECT_NEAR(walk->getTarget().y(), 0, 1e-3f);
    // Facing halfway between the ball and the opponents' goal, on the shorter arc.
    const float toBall = math::atan2Deg(-1.0f, -3.0f), toGoal = math::atan2Deg(-1.0f, 14.0f);
    EXPECT_NEAR(walk->getDirection(), math::atan2Deg(math::sinDeg(toBall) + math::sinDeg(toGoal),
                                                     math::cosDeg(toBall) + math::cosDeg(toGoal)),
                1e-3f);
}

TEST_F(TeamPlayerPlayModesTest, PlayOnRunsTheBehaviourOfTheRole) {
    TestTeamPlayer player;
    wm().mBallPos = Vector3f(1, 1, 0.042f);
    wm().mBallStopPos = wm().mBallPos;
    const struct {
        const char* what;
        unsigned unum;
        bool fastest;
        // The default behaviour writes its name to stdout, and that is how the test tells it from
        // the other roles, which must not write it.
        bool printsStrategic;
    } cases[] = {
        {"wing midfielder (default role), not designated", kWingMidfielder, false, true},
        {"designated midfielder", kDesignatedMidfielder, false, false},
        {"central defender", kCentralDefender, false, false},
        {"central attacker, fastest", kCentralAttacker, true, false},
        {"wing attacker", kWingAttacker, false, false},
    };
    for (const auto& c : cases) {
        become(c.unum, serversetting::TI_LEFT);
        wm().mFastestTeammateId = c.fastest ? c.unum : 99;
        // One number is designated throughout, so of the two midfielders in the table just number
        // 4 gets the designated behaviour.
        wm().mDesignatedUnum = kDesignatedMidfielder;
        player.mTask.clear();
        cycle(serversetting::PlayOn);
        // Captured around think() alone, so that the text searched comes from this player's
        // decision in this cycle.
        testing::internal::CaptureStdout();
        player.think();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("runStrategicPos") != std::string::npos, c.printsStrategic) << c.what;
        // Whatever the role, play-on must leave a walk at the head of the queue.
        EXPECT_TRUE(headWalk(player)) << c.what;
    }
}

TEST_F(TeamPlayerPlayModesTest, StrategicPlaceFacesTheBallFromThePlace) {
    TestTeamPlayer player;
    become(kWingMidfielder, serversetting::TI_LEFT);
    wm().mDesignatedUnum = kDesignatedMidfielder;
    wm().mBallPos = Vector3f(3, -2, 0.042f);
    cycle(serversetting::PlayOn);
    // The role used here writes to stdout; the text is of no interest in this test and is dropped.
    testing::internal::CaptureStdout();
    player.think();
    testing::internal::GetCapturedStdout();
    const auto walk = headWalk(player);
    ASSERT_TRUE(walk);
    // Measured from the walk's target, since the player is to face the ball once it has arrived,
    // not from where it stands now.
    const Vector2f to = Vector2f(3, -2) - walk->getTarget();
    // The remainder brings the difference into -180 to 180, so that directions such as 180 and
    // -180 count as equal.
    EXPECT_NEAR(std::remainder(walk->getDirection() - math::atan2Deg(to.y(), to.x()), 360.0f), 0, 1e-3f);
}

TEST_F(TeamPlayerPlayModesTest, GameOverSendsNoBodyCommandAndSaysSoEveryCycle) {
    TestTeamPlayer player;
    become(kCentralAttacker, serversetting::TI_LEFT);
    // Repeated to show that the line is written on each cycle, not just on the first.
    for (int i = 0; i < 3; ++i) {
        cycle(serversetting::GameOver);
        testing::internal::CaptureStderr();
        // The handler is called directly, and a null action is the expected result: no command for
        // the body.
        EXPECT_FALSE(player.playGameOver());
        // Compared as a whole, spelling and line end included, so any change to the message, or
        // any further output on stderr, fails here.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR] Player can not hanle playGameOver\n");
    }
}

/** A hold that counts how often it is performed. */
class CountingKeepFall : public task::KeepFall {
public:
    // The count lives in the test and is held by reference, because the task disappears into the
    // queue and is afterwards seen just as a const base pointer.
    CountingKeepFall(task::Task* parent, task::Direction side, int& count) : KeepFall(parent, side), mCount(count) {}
    ActionPtr perform() override {
        ++mCount;
        return KeepFall::perform();
    }

private:
    int& mCount;
};

TEST_F(TeamPlayerPlayModesTest, KeeperDivesToTheSideTheBallPasses) {
    TestTeamPlayer player;
    become(kKeeper, serversetting::TI_LEFT);
    // Half a metre in front of our goal line at x = -9, facing up the field, so that positive y is
    // on the keeper's left.
    standAt(Vector2f(-8.5f, 0), 0);
    wm().mMyVisionPos = Vector3f(-8.5f, 0, 0.5f);
    for (const float side : {0.5f, -0.5f}) {
        player.mTask.clear();
        Vector2f ball(-6, side);
        // Several cycles in a row with the ball coming nearer, as a real shot would be seen.
        for (int i = 0; i < 3; ++i) {
            cycle(serversetting::PlayOn);
            wm().mBallPos = Vector3f(ball.x(), ball.y(), 0.042f);
            // Fast enough to cross the goal line within the keeper's look-ahead.
            wm().mBallVel = Vector3f(-6, 0, 0);
            player.keepGoal();
            // The distance covered in one cycle, 6 m/s times 0.02 s, which keeps position and
            // velocity consistent.
            ball.x() -= 0.12f;
        }
        const auto fall = boost::dynamic_pointer_cast<const task::Fall>(player.mTask.getFirstSubTask());
        ASSERT_TRUE(fall) << side;
        // The ball runs parallel to the x axis, so it passes the keeper on the side of its y: 0.5
        // is left, -0.5 right.
        EXPECT_EQ(fall->getDirection(), side > 0 ? task::DIR_LEFT : task::DIR_RIGHT);
    }
}

TEST_F(TeamPlayerPlayModesTest, CentralAttackerDribblesPastAnOpponentInTheWayNotIntoIt) {
    TestTeamPlayer player;
    become(kCentralAttacker, serversetting::TI_LEFT);
    // The free case is the control: without it, a walk that is always turned aside would pass.
    for (const bool blocked : {false, true}) {
        player.mTask.clear();
        standAt(Vector2f(-1, 0), 0);
        wm().mFastestTeammateId = kCentralAttacker;
        wm().mBallPos = Vector3f(0, 0, 0.042f);
        wm().mBallStopPos = wm().mBallPos;
        wm().mBallVel = Vector3f();
        wm().mOpponents.clear();
        if (blocked)
            wm().mOpponents[2] = Vector3f(2.5f, 0, 0.5f);
        cycle(serversetting::PlayOn);
        // Calls the handler directly, so what is tested is the play-on decision by itself.
        player.playPlayOn();
        const auto walk = headWalk(player);
        ASSERT_TRUE(walk) << blocked;
        // The walk heads along the line the ball is to go: at the goal centre when nobody is in the
        // way, off it past the opponent standing on that line.
        EXPECT_EQ(std::fabs(walk->getDirection()) > 5.0f, blocked);
    }
}

TEST_F(TeamPlayerPlayModesTest, KeeperLeavesItsGoalOnlyForAStillBallNearItAndStaysForAShot) {
    // Alone in its team the keeper is always the fastest to the ball: it went for a ball at the
    // centre spot, and was walking out when a shot came.
    TestTeamPlayer player;
    become(kKeeper, serversetting::TI_LEFT);
    const struct {
        const char* what;
        Vector3f ball;
        Vector3f velocity;
        bool playsTheBall;
        // The defaults let a row leave out the last columns when nobody else is near the ball.
        bool opponentAtBall = false;
        bool mateNearBall = false;
    } cases[] = {
        {"still ball at the centre spot", Vector3f(0, 0, 0.042f), Vector3f(), false},
        {"still ball 3 m in front of our goal", Vector3f(-6, 0.5f, 0.042f), Vector3f(), true},
        {"shot from 5 m at our goal", Vector3f(-4, 0.3f, 0.042f), Vector3f(-8, 0, 0), false},
        {"ball rolling away from our goal", Vector3f(-6, 0.5f, 0.042f), Vector3f(3, 0, 0), true},
        {"still ball 3 m out, an opponent at it first", Vector3f(-6, 0.5f, 0.042f), Vector3f(), false, true},
        {"still ball 3 m out, our field player nearer to it", Vector3f(-6, 0.5f, 0.042f), Vector3f(), false, false,
         true},
    };
    for (const auto& c : cases) {
        player.mTask.clear();
        standAt(Vector2f(-8.5f, 0), 0);
        wm().mMyVisionPos = Vector3f(-8.5f, 0, 0.5f);
        // The keeper is the fastest in all cases, so being the fastest cannot explain a difference
        // between them; ball, velocity and the players near it must.
        wm().mFastestTeammateId = kKeeper;
        cycle(serversetting::PlayOn);
        wm().mBallPos = c.ball;
        wm().mBallStopPos = c.ball;
        wm().mBallVel = c.velocity;
        wm().mOpponents.clear();
        // At 0.2 m from the ball the opponent is there well before the keeper, who has about 2.5 m
        // to go.
        if (c.opponentAtBall)
            wm().mOpponents[2] = Vector3f(c.ball.x() + 0.2f, c.ball.y(), 0.5f);
        // Takes away the field player a previous case may have placed and leaves other entries of
        // the map alone.
        wm().mTeammates.erase(2);
        if (c.mateNearBall)
            wm().mTeammates[2] = Vector3f(c.ball.x() + 0.7f, c.ball.y(), 0.5f);
        player.goalKeeperBehaviour();
        const auto walk = headWalk(player);
        ASSERT_TRUE(walk) << c.what;
        // Computed from the same world state as the decision, so it is the very place the keeper
        // would guard in this case.
        const Vector2f guard = player.calGoalKeeperDefensePos();
        // A target within a millimetre of the guard place means staying; any other target is taken
        // as going for the ball.
        const bool toGuard = (walk->getTarget() - guard).length() < 1e-3f;
        EXPECT_EQ(!toGuard, c.playsTheBall) << c.what;
    }
}

TEST_F(TeamPlayerPlayModesTest, KeeperPerformsItsMotionQueueAtMostOncePerCycle) {
    TestTeamPlayer player;
    become(kKeeper, serversetting::TI_LEFT);
    standAt(Vector2f(-8.5f, 0), 0);
    wm().mMyVisionPos = Vector3f(-8.5f, 0, 0.15f);
    // Lying on its right side after a dive, a ball still on its way in: the hold goes on.
    wm().mBodyAngles = Vector3f(0, 80, 0);
    int performs = 0;
    // Queued by hand, so the test starts in the middle of a hold without having to play the dive
    // first.
    player.mTask.append(boost::make_shared<CountingKeepFall>(&player.mTask, task::DIR_RIGHT, performs));
    for (int i = 0; i < 20; ++i) {
        // Gravity is felt along the sideways axis, which agrees with the body angles of a robot
        // lying on its side.
        cycle(serversetting::PlayOn).mAccelerometer.mAccs[0] = Vector3f(-9.8f, 0, 0);
        wm().mBallPos = Vector3f(-8.0f - 0.01f * static_cast<float>(i), 0.3f, 0.042f);
        wm().mBallVel = Vector3f(-3, 0, 0);
        // The count runs on over all cycles, so the difference gives the performances of this
        // cycle alone.
        const int before = performs;
        player.keepGoal();
        // Performing the queue twice in one cycle would advance the motion two steps for a single
        // command sent.
        EXPECT_LE(performs - before, 1) << "cycle " << i;
    }
    EXPECT_EQ(task::KeepBalance::mCurrentState, task::KeepBalance::PS_RIGHT_FALL);
    // The cast to the counting class proves that the task queued above is still at the head, and
    // not another hold put in its place.
    ASSERT_TRUE(boost::dynamic_pointer_cast<const CountingKeepFall>(player.mTask.getFirstSubTask()));
    // Without this the limit per cycle would also be met by a hold that was never performed.
    EXPECT_GT(performs, 0);
}

}  // namespace
