// The think cycle end to end: perception texts into the world model's history, the command text of
// the cycle out. The player's handlers return markers, so the dispatch shows in the text.

#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "SoccerTestSupport.h"
#include "core/perception/GameState.h"
#include "core/serversetting/TPlayMode.h"
#include "soccer/BlindWalkPause.h"
#include "task/Fall.h"
#include "task/KeepFall.h"

namespace {

using configuration::Formation;
using math::Vector3f;
using serversetting::TTeamIndex;
using soccertest::MarkerPlayer;

// Feeds a MarkerPlayer one perception per 20 ms step and checks the handler marker, the say text
// and the values left in the world model. Perceptions go into the fixture's world model, not into
// the player, so what a test sets in wm() before a cycle is what that cycle decides on. The tests
// advance the time themselves through the text they pass in.
class PlayerThinkTest : public soccertest::SkillTest {
protected:
    // The feet are what separates standing from lifted here: message() adds these two readings,
    // inAir() leaves them out.
    static constexpr const char* kOnFeet =
        "(FRP (n lf) (c 0 0 0) (f 0 0 20))(FRP (n rf) (c 0 0 0) (f 0 0 20))";
    /** Parses text as the newest perception and runs one think; the command text it gives. */
    std::string cycle(MarkerPlayer& player, const std::string& text, bool localised = true) {
        // Kept in a variable because its parsed time is needed again below, as the time of the
        // last vision.
        const auto p = boost::make_shared<perception::Perception>(text);
        // Must come before think(), which decides on the newest entry of the history.
        wm().mPerceptions.push_back(p);
        // The player knows where it is: a vision localised it this cycle.
        if (localised)
            wm().mLastVisionTime = p->mTime.mNow;
        return player.think()->command();
    }
    /** A perception without a foot's force reading: held in the air. */
    static std::string inAir(float t, const std::string& mode, const std::string& more = "") {
        // The same stamp goes into the robot's time and the game time, so the two clocks never
        // drift apart in these tests.
        const std::string time = std::to_string(t);
        return "(time (now " + time + "))(GS (t " + time + ") (pm " + mode + "))" + more;
    }
    /** On its feet: both feet read a force. */
    static std::string message(float t, const std::string& mode, const std::string& more = "") {
        return inAir(t, mode, kOnFeet + more);
    }
};

TEST_F(PlayerThinkTest, ThePlayModeAndTheSideChooseTheHandler) {
    const struct {
        const char* mode;
        const char* left;   // the handler with the side TI_LEFT
        const char* right;  // with TI_RIGHT; TI_NONE always takes the Opp handler
    } cases[] = {
        {"BeforeKickOff", "playBeforeKickOff", "playBeforeKickOff"},
        {"KickOff_Left", "playOurKickOff", "playOppKickOff"},
        {"KickOff_Right", "playOppKickOff", "playOurKickOff"},
        {"PlayOn", "playPlayOn", "playPlayOn"},
        {"KickIn_Left", "playOurKickIn", "playOppKickIn"},
        {"KickIn_Right", "playOppKickIn", "playOurKickIn"},
        {"corner_kick_left", "playOurCornerKick", "playOppCornerKick"},
        {"corner_kick_right", "playOppCornerKick", "playOurCornerKick"},
        {"goal_kick_left", "playOurGoalKick", "playOppGoalKick"},
        {"goal_kick_right", "playOppGoalKick", "playOurGoalKick"},
        {"offside_left", "playOurOffSide", "playOppOffSide"},
        {"offside_right", "playOppOffSide", "playOurOffSide"},
        {"GameOver", "playGameOver", "playGameOver"},
        {"Goal_Left", "playOurGoal", "playOppGoal"},
        {"Goal_Right", "playOppGoal", "playOurGoal"},
        {"free_kick_left", "playOurFreeKick", "playOppFreeKick"},
        {"free_kick_right", "playOppFreeKick", "playOurFreeKick"},
    };
    // One player goes through all the modes and sides, so a change of either must show in the very
    // next cycle, with nothing left from the handler before.
    MarkerPlayer player;
    float t = 20;
    for (const auto& c : cases) {
        for (const TTeamIndex side : {serversetting::TI_LEFT, serversetting::TI_RIGHT, serversetting::TI_NONE}) {
            perception::GameState::setOurTeamIndex(side);
            const std::string text = cycle(player, message(t += 0.02f, c.mode));
            // With TI_NONE a mode with one handler for both sides still expects that handler; a
            // sided one expects only the prefix. KickOff_Left gives "playOpp", PlayOn gives
            // "playPlayOn". The std::string makes this a comparison of the text, not of two
            // pointers.
            const std::string paired = c.left == std::string(c.right) ? c.left : "playOpp";
            const std::string expected = side == serversetting::TI_LEFT    ? c.left
                                         : side == serversetting::TI_RIGHT ? c.right
                                                                           : paired;
            // The bare prefix is searched without a closing bracket. Full names need the bracket,
            // or "playOurGoal" would also be found in "<playOurGoalKick>".
            if (expected == "playOpp")
                EXPECT_NE(text.find("<playOpp"), std::string::npos) << c.mode << " side " << side << ": " << text;
            else
                EXPECT_NE(text.find("<" + expected + ">"), std::string::npos) << c.mode << " side " << side;
        }
    }
}

TEST_F(PlayerThinkTest, AnUnknownPlayModeWarnsAndPlaysOn) {
    MarkerPlayer player;
    testing::internal::CaptureStderr();
    const std::string text = cycle(player, message(20, "half_time_show"));
    // The whole captured output is compared, so a second warning or any other output in the cycle
    // fails too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[WARNING] Player can not handle this Play Mode!\n");
    EXPECT_NE(text.find("<playPlayOn>"), std::string::npos);
}

TEST_F(PlayerThinkTest, TheGoalkeeperSaysItsChoiceEveryCycleAndScoresTheZonesOncePerSecond) {
    playAs(1);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    MarkerPlayer player;
    wm().mFormationType = Formation::FT_HOME;
    wm().mBallPos = Vector3f(0, 0, 0.042f);  // home mode, nobody known: zone (5, 0) = "FA"
    for (int n = 1; n <= 4; ++n)
        wm().mOpponents[n] = Vector3f(1, 0, 0);  // four in their half: home mode
    std::string text = cycle(player, message(12.00f, "PlayOn"));
    // Read as 0 for home mode, then letters counted from A = 0: F and A are zone (5, 0), E is
    // player 4, the number checked below.
    EXPECT_NE(text.find(",SD0FAE)"), std::string::npos) << text;
    // A cycle later the ball has moved far, but the zone of 12.00 is said again.
    wm().mBallPos = Vector3f(-8, -5, 0.042f);
    text = cycle(player, message(12.02f, "PlayOn"));
    EXPECT_NE(text.find(",SD0FAE)"), std::string::npos) << text;
    EXPECT_EQ(wm().mDesignatedUnum, 4);
    // At 13.00 the zones are scored again.
    text = cycle(player, message(13.00f, "PlayOn"));
    // The new zone is left open: it is enough that the old code has gone with the ball now at (-8,
    // -5), while the mode digit stays 0.
    EXPECT_EQ(text.find("SD0FAE"), std::string::npos) << text;
    EXPECT_NE(text.find(",SD0"), std::string::npos) << text;
}

TEST_F(PlayerThinkTest, AFieldPlayerNeverSays) {
    playAs(2);
    MarkerPlayer player;
    // Uses 12.00 and PlayOn, with which the goalkeeper above does speak, so only the player's
    // number explains the silence.
    EXPECT_EQ(cycle(player, message(12.00f, "PlayOn")).find("(say"), std::string::npos);
}

TEST_F(PlayerThinkTest, LiftedByTheRefereeThePlayerStandsUntilSettledButNotInTheModesOfBeams) {
    playAs(2);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    for (const char* mode : {"PlayOn", "KickIn_Right", "BeforeKickOff", "Goal_Left"}) {
        // In these two modes the handler must run throughout, even in the air; in the other two
        // its marker must be missing until the player has settled.
        const bool beams = mode == std::string("BeforeKickOff") || mode == std::string("Goal_Left");
        MarkerPlayer player;
        float t = 30;
        std::string text;
        // 30 cycles are 0.6 s in the air. Only the text of the last one is checked, so the moment
        // the hold begins is left open.
        for (int k = 0; k < 30; ++k)
            text = cycle(player, inAir(t += 0.02f, mode));
        EXPECT_EQ(text.find("<play") == std::string::npos, !beams) << mode << " in the air: " << text;
        // Put down: still in the stance until it has settled, then the handler again.
        for (int k = 0; k < 25; ++k)
            text = cycle(player, message(t += 0.02f, mode));
        EXPECT_EQ(text.find("<play") == std::string::npos, !beams) << mode << " just put down: " << text;
        // The 25 cycles before are 0.5 s on the ground and these add 0.2 s, so the hold has to end
        // between 0.5 s and 0.7 s after the feet touch down.
        for (int k = 0; k < 10; ++k)
            text = cycle(player, message(t += 0.02f, mode));
        EXPECT_NE(text.find("<play"), std::string::npos) << mode << " settled: " << text;
    }
    // Off the ground and turning fast: falling, not held.
    MarkerPlayer player;
    float t = 60;
    std::string text;
    // As long in the air as the held player above, and in PlayOn too; the gyro reading is the
    // difference that lets the handler run.
    for (int k = 0; k < 30; ++k)
        text = cycle(player, inAir(t += 0.02f, "PlayOn", "(GYR (n torso) (rt 0 80 0))"));
    EXPECT_NE(text.find("<playPlayOn>"), std::string::npos) << "falling: " << text;
}

TEST_F(PlayerThinkTest, ADivingGoalkeeperOffTheGroundIsNotHeldAndKeepsItsDive) {
    playAs(1);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    for (const bool holdPose : {false, true}) {
        MarkerPlayer player;
        // A reference to the player's own queue, since the dive is appended to it and also gets
        // its address.
        task::Task& queue = player.mTask;
        if (holdPose)
            queue.append(boost::make_shared<task::KeepFall>(&queue, task::DIR_LEFT));
        else
            queue.append(boost::make_shared<task::Fall>(&queue, task::DIR_LEFT));
        float t = 40;
        std::string text;
        for (int k = 0; k < 20; ++k)
            text = cycle(player, inAir(t += 0.02f, "PlayOn"));
        EXPECT_NE(text.find("<playPlayOn>"), std::string::npos)
            << (holdPose ? "holding" : "diving") << ": " << text;
        // A count of 1 shows that the dive was neither dropped nor joined by another task during
        // the 0.4 s.
        EXPECT_EQ(player.mTask.getSubTaskCount(), 1u) << "the dive stays queued";
    }
}

TEST_F(PlayerThinkTest, AFieldPlayerLostForSecondsStandsUntilAVisionLocalisesItButNotTheGoalkeeper) {
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    for (const int unum : {1, 2}) {
        playAs(unum);
        const bool keeper = unum == 1;
        MarkerPlayer player;
        float t = 50;
        // This localised cycle sets the last vision to 50, the moment from which the blind time is
        // counted.
        cycle(player, message(t, "PlayOn"));
        std::string text;
        // Passing false leaves the last vision at 50 while the time runs on, to just over 0.1 s
        // past the limit at most.
        while (t < 50 + soccer::BlindWalkPause::kBlindTime + 0.1f)
            text = cycle(player, message(t += 0.02f, "PlayOn"), false);
        EXPECT_EQ(text.find("<play") == std::string::npos, !keeper) << "player " << unum << " lost: " << text;
        // A single localised cycle must be enough to bring the handler back.
        text = cycle(player, message(t += 0.02f, "PlayOn"));
        EXPECT_NE(text.find("<play"), std::string::npos) << "player " << unum << " localised again: " << text;
    }
}

TEST_F(PlayerThinkTest, AHeardMessageCountsOnlyWhenItIsAWholeDirectMessage) {
    playAs(2);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    MarkerPlayer player;
    // The goalkeeper's message: defend mode, zone (8, 2), player 4.
    cycle(player, message(12.34f, "PlayOn", "(hear 12.34 -45 L34,SD4ICE)"));
    EXPECT_EQ(wm().mFormationType, Formation::FT_DEFEND);
    EXPECT_EQ(wm().mPassZoneI, 8);
    EXPECT_EQ(wm().mPassZoneJ, 2);
    EXPECT_EQ(wm().mDesignatedUnum, 4);
    // A sen1 code is no team strategy: it leaves the values as they are.
    cycle(player, message(12.36f, "PlayOn", "(hear 12.36 -45 L36,SJA0125E50000975)"));
    EXPECT_EQ(wm().mFormationType, Formation::FT_DEFEND);
    EXPECT_EQ(wm().mPassZoneI, 8);
    EXPECT_EQ(wm().mPassZoneJ, 2);
    // Two in one cycle: the last one wins.
    cycle(player, message(12.38f, "PlayOn", "(hear 12.38 -45 L38,SD1ABE)(hear 12.38 30 L38,SD0CDF)"));
    // From SD0CDF: 0 is home mode, C and D are zone (2, 3), F is player 5. Had the first message
    // won, the zone would be (0, 1) and the player 4.
    EXPECT_EQ(wm().mFormationType, Formation::FT_HOME);
    EXPECT_EQ(wm().mPassZoneI, 2);
    EXPECT_EQ(wm().mPassZoneJ, 3);
    EXPECT_EQ(wm().mDesignatedUnum, 5);
}

TEST_F(PlayerThinkTest, TheGoalkeeperIsNotOverruledByItsOwnOlderMessage) {
    playAs(1);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    MarkerPlayer player;
    wm().mOpponents.clear();  // nobody known: attack mode
    // The same SD4ICE puts a field player into defend mode. Here it comes back from "self" a cycle
    // late, L34 at 12.36, and the goalkeeper's fresh choice has to stand both in the world model
    // and in what it says.
    const std::string text = cycle(player, message(12.36f, "PlayOn", "(hear 12.36 self L34,SD4ICE)"));
    EXPECT_EQ(wm().mFormationType, Formation::FT_ATTACK);
    EXPECT_NE(text.find(",SD1"), std::string::npos) << text;
}

}  // namespace
