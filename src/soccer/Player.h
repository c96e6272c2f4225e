#pragma once

#include <boost/shared_ptr.hpp>

#include "core/Agent.h"
#include "core/configuration/Formation.h"
#include "lib/math/TVector.h"
#include "soccer/BallContest.h"
#include "soccer/BlindWalkPause.h"
#include "soccer/KickFootHold.h"
#include "soccer/RobotsAround.h"
#include "soccer/SavePrediction.h"
#include "soccer/SetDownHold.h"
#include "task/Direction.h"
#include "task/KeepBalance.h"
#include "task/Task.h"

namespace action {
class Action;
}

namespace task {
class BasicKick;
}

namespace soccer {

/**
 * The soccer player on top of the agent: joins the game (the init command after the first
 * perception) and decides once per accepted perception.
 *
 * think builds the cycle's bundle: the goalkeeper's team message (strategy mode, pass zone,
 * designated player), the heard team messages taken into the world model, the head command, and
 * the command of the handler of the newest play mode. The handlers are pure here; TeamPlayer
 * supplies them.
 *
 * Its skills move the robot only through the root task mTask, whose queue is the player's motion
 * queue: walks, kicks and falls are appended or revised there, and most skills return the action
 * of mTask's perform. The balance watch mKeepBalance is asked before every walk; its reaction wins
 * and empties the queue. While the referee holds the robot in the air, and until it has settled
 * after it was put down (mSetDownHold), the player stands in its stance whatever the play mode
 * (but the modes of beams, whose drop lifts no robot); so does a field player that has not
 * localised for seconds (mBlindWalkPause), while its head looks for landmarks.
 *
 * Skills are split by subject over several sources: the think cycle (Player.cpp), movement and
 * ball skills (PlayerMovement.cpp), kicking, shooting and passing (PlayerKicking.cpp), and the
 * strategy mode (PlayerStrategy.cpp). Goal keeping lives in sources of its own.
 *
 * init runs on the main thread before the agent's loops start; think and every skill run on the
 * think loop.
 */
class Player : public core::Agent {
public:
    using ActionPtr = boost::shared_ptr<action::Action>;
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;

    /** Below this game-time gap (s) a kept shot aim may still be widened; the first test of a new opening. */
    static constexpr float kShotAimWidenAfter = 0.25f;
    /**
     * A kept shot aim older than this (s) is dropped for the newest search, wide or narrow: the
     * opening it was found in has moved on by then (players walk about 0.3 m in a second).
     */
    static constexpr float kShotAimLifetime = 1.0f;
    /**
     * How near (m) and how straight (degrees) the player must stand to a kick's stance for the kick
     * to start. The walk alone would only stop within 0.01 m, which its own estimate of the place,
     * jittering by a few centimetres, rarely lets it see: the player stepped on the spot beside
     * the ball for many seconds. The kick bends the kicking foot to where it sees the ball, and
     * takes a stance within 0.05 m and 5 degrees as good (BasicKick::isAchieveable).
     */
    static constexpr float kKickStanceReach = 0.035f;
    static constexpr float kKickStanceTurn = 5.0f;
    /**
     * A player that has stood within kStanceNear (m) of its kick's stance for kStanceSettleTime (s)
     * without getting into it takes the slow walk for the rest of the way. Stepping on the spot the
     * walk's turns overshoot: a player's heading swung 10 degrees either side of the stance's for
     * 200 s beside the ball (half against a team that stands); the slow walk turns to within 3.
     */
    static constexpr float kStanceNear = 0.1f;
    static constexpr float kStanceSettleTime = 2.0f;
    /** A pass target not asked for within this long (s) is worked out again at the next call. */
    static constexpr float kPassTargetGap = 0.1f;

    Player();
    ~Player() override = 0;

    /**
     * The agent's init, then one perception into the world model, then the init command with
     * the team name and uniform number of the command line, sent at once. False when any step
     * fails (no link, no perception, a refused perception, the init command not sent).
     */
    bool init() override;

    /**
     * One decision: a bundle of the goalkeeper's team message (goalkeeper only), the head
     * command, and the result of the handler of the newest play mode. The heard messages are
     * taken in before the head command.
     */
    ActionPtr think() override;

    /** A say of the sen1 code of number 9, flag true and the two points. */
    virtual ActionPtr mysay(int unused, bool unusedFlag, float x1, float y1, float x2, float y2);

    // ---- the play-mode handlers; null means no command this cycle ----
    virtual ActionPtr playPlayOn() = 0;
    virtual ActionPtr playBeforeKickOff() = 0;
    virtual ActionPtr playOurKickOff() = 0;
    virtual ActionPtr playOppKickOff() = 0;
    virtual ActionPtr playOurKickIn() = 0;
    virtual ActionPtr playOppKickIn() = 0;
    virtual ActionPtr playOurCornerKick() = 0;
    virtual ActionPtr playOppCornerKick() = 0;
    virtual ActionPtr playOurGoalKick() = 0;
    virtual ActionPtr playOppGoalKick() = 0;
    virtual ActionPtr playOurOffSide() = 0;
    virtual ActionPtr playOppOffSide() = 0;
    virtual ActionPtr playGameOver() = 0;
    virtual ActionPtr playOurGoal() = 0;
    virtual ActionPtr playOppGoal() = 0;
    virtual ActionPtr playOurFreeKick() = 0;
    virtual ActionPtr playOppFreeKick() = 0;

    /**
     * Takes the heard team messages of the newest perception into the world model (strategy
     * mode, pass zone, designated player), in arrival order, the last one winning. Only a message
     * that decodes whole and in range counts. The goalkeeper, which decides these values itself
     * every cycle, ignores its own message: heard a cycle later, it is older than its own choice.
     */
    void myhear();

    // ---- the dispatchers of the mode pairs: the Our handler for the own side's variant ----
    ActionPtr playKickOff();
    ActionPtr playKickIn();
    ActionPtr playCornerKick();
    ActionPtr playGoalKick();
    ActionPtr playOffSide();
    ActionPtr playGoal();
    ActionPtr playFreeKick();

    /**
     * Puts the player at pos before a kick-off: resets the balance watch, empties the motion queue
     * and starts the keyframe chain "init". Farther than 0.05 m (across the field) from pos by the
     * last vision, the result is the beam and then the "init" command; closer, only the command
     * of "squat" (no beam).
     */
    ActionPtr beamAndInit(const Vector3f& pos);

    /** A beam to a random point of the own half, coordinates cut to one decimal. */
    ActionPtr randomBeam();

    // ---- team strategy ----

    /** The strategy mode the opponents' positions call for: FT_HOME, FT_ATTACK or FT_DEFEND. */
    configuration::Formation::FormationType chooseFormation() const;

    // ---- movement and ball skills ----

    /**
     * Walks to target, facing direction: the balance watch's reaction first (the queue is then
     * emptied); else a running walk at the head of the queue takes the new goal, anything else
     * keeps it waiting behind. avoidBall: the ball is an obstacle; stepFlag: quick steps near the
     * ball. The action of mTask's perform.
     */
    ActionPtr goTo(const Vector2f& target, float direction, bool avoidBall, bool stepFlag);
    /** goTo facing from target toward facePoint; no quick steps. */
    ActionPtr goTo(const Vector2f& target, const Vector2f& facePoint, bool avoidBall, bool unused);
    /** As goTo, with the slow walk. */
    ActionPtr goToSlow(const Vector2f& target, float direction, bool avoidBall, bool unused);
    ActionPtr goToSlow(const Vector2f& target, const Vector2f& facePoint, bool avoidBall, bool unused);

    /**
     * The uniform number of the first opponent (ascending numbers) closer than dist that stands in
     * the sector toward target (30 degrees each side in the opponent half, widening to 60 at the
     * own goal line); 0 when the way is free.
     */
    unsigned isSpaceAhead(const Vector2f& target, float dist) const;

    /**
     * Drives the ball toward target: approaches behind it, steps aside, pushes through. Waits
     * beside the ball instead while another robot has it first (waitBesideContestedBall).
     */
    ActionPtr dribble(const Vector2f& target);
    /** dribble toward the goal above x = 7, else toward the widest gap on the line x = 8. */
    ActionPtr dribble();
    /**
     * Walks through the ball unless that sends it toward the own goal; then goes to the goal.
     * Waits beside the ball instead while another robot has it first.
     */
    ActionPtr clearBall();
    /** runDefensePos when an opponent is clearly first at a ball in the own half, else clearBall. */
    ActionPtr defense();
    /** Stands on the line from the own goal (offset by role) to where the ball stops. */
    ActionPtr runDefensePos();
    /** Walks onto the ball, facing it. */
    ActionPtr walkToBall();
    /**
     * True while another robot has the ball before this player, or is down near it (BallContest):
     * then action is the cycle's action of the walk to the place where it waits (beside the ball,
     * or clear of the robot down), facing the ball. False, leaving action alone, when the player
     * may go to the ball.
     */
    bool waitBesideContestedBall(ActionPtr& action);

    // ---- kicking, shooting and passing ----

    /**
     * Kicks the ball toward target: keeps performing a running kick while the play mode stays;
     * else walks to the kick's stance point and, once there (isInKickStance, or the walk has
     * arrived), queues a new kick; but waits beside the ball while another robot has it first.
     * The balance watch's reaction wins throughout.
     */
    ActionPtr kickTo(const Vector2f& target, bool fullPower, bool slow);
    /** Whether a player at me facing bodyDirection may kick from a stance at place facing direction. */
    static bool isInKickStance(const Vector2f& me, float bodyDirection, const Vector2f& place, float direction);
    /**
     * A new shot at target with the foot chooseKickFoot gives, held through KickFootHold while
     * the player stands near the kick line.
     */
    boost::shared_ptr<task::BasicKick> chooseKickType(const Vector2f& target, bool fullPower);
    /** True to kick with the left foot: the player stands right of the kick line (seen along it). */
    bool chooseKickFoot(const Vector2f& target) const;
    /**
     * The angle (deg, normalised) from the kick line (ball to target) to the player's way to the
     * ball: positive when the player stands right of the line, seen along it.
     */
    float kickLineSide(const Vector2f& target) const;
    /**
     * The middle of the widest gap between opponents on the line x = X from y1 to y2, seen from
     * from; angle receives the gap in degrees. (X, y1 + y2) and 0 when nothing is open.
     */
    Vector2f chooseLargestAttackAngle(float X, float y1, float y2, const Vector2f& from, float& angle) const;
    /**
     * Shoots through the widest opening of the goal when near enough, else dribbles; also dribbles
     * toward the opening when it lies beyond the shot's reach (shotReach).
     */
    ActionPtr shoot();
    /**
     * The farthest the shot sends the ball by its measured table, m; 0 when there is no table, and
     * then the reach is taken to be enough.
     */
    static float shotReach();
    /** Kicks to the middle of the pass zone the goalkeeper chose, worked out once per dead ball. */
    ActionPtr pass(bool slow);
    /** A free point near the teammate (the middle of its open cell toward the opponent goal). */
    Vector2f calPassPoint(unsigned int teammate) const;
    ActionPtr kickToTT(const Vector2f& target, bool fullPower, bool slow);
    ActionPtr kickBetween(const Vector2f& p1, const Vector2f& p2);
    /** True when the ball is nearer the left foot than the right one. */
    bool chooseKickFoot2(const Vector2f& target) const;
    /** The fitted kick height for a distance: mode 1 and mode 5 kicks, 0 for any other. */
    float calKickHeight(const Vector2f& from, const Vector2f& to, int mode) const;
    /** True when no opponent stands within 2 m. */
    bool amIFreeToShoot(int unused) const;
    /** True in the cycle a teammate announces a pass to this player, and 0.06 s after. */
    bool isPassingToMe();

    // ---- goal keeping (PlayerGoalKeeping.cpp) ----

    /**
     * The goalkeeper's save logic for one cycle: reads the shot (mSavePrediction), chooses by the
     * balance watch's posture (SaveDecision) and carries the choice out: a dive, a hold of the side
     * it lies on, the balance watch, or nothing. A dive under way runs on. The motion queue is
     * performed at most once in a cycle.
     */
    ActionPtr keepGoal();
    /** The balance watch's posture state, brought up to date. */
    int updateGoalKeeperState();
    /** The five-cycle vote that the ball will be behind our goal line in n cycles. */
    bool isBallWillInAfterNSteps(int n);
    /** The five-cycle vote that the ball comes into the keeper's reach within n cycles. */
    bool isBallWillCrossMeAfterNStps(int n);
    /** The side to dive to for the ball's path, by the keeper's lateral axis; DIR_NULL within reach. */
    task::Direction calFallDirection(int n);
    /** The side by the ball's torso-frame track (SavePrediction). */
    task::Direction calFallDirection();
    bool isGoal();

protected:
    /**
     * The head command of the cycle: with vision a fresh head-control task's, glancing at a robot
     * lost close by when mRobotsAround asks for it; else the last head speeds.
     */
    ActionPtr headCommand();

    /** The keyframe chain that plays, and once it has ended the standing pose "squat". */
    ActionPtr holdSquat();

    /**
     * Lifted or just put down, or lost: the balance watch's reaction when it has one, else the
     * standing pose "squat" at once; either way the motion queue is emptied, so the walk starts anew.
     */
    ActionPtr standStill();

    /** The team message the goalkeeper says every cycle, with its choice of mode and zone made first. */
    ActionPtr goalKeeperSay();

    /** Whether the own formation entry is the goalkeeper's. */
    static bool amIGoalKeeper();

    /** Our goalkeeper's uniform number in the formation played; 0 when it has none. */
    static unsigned ourGoalKeeperUnum();

    /** The root of all motion: its queue is the player's motion queue. Open-ended, no parent. */
    task::Task mTask{-1, nullptr};
    /** The balance and fall watch, asked before every walk; reset when the player beams. */
    task::KeepBalance mKeepBalance;

    /** The goalkeeper's reading of shots, and the side of its last dive (DIR_NULL once it stands again). */
    SavePrediction mSavePrediction;
    task::Direction mLastDiveSide = task::DIR_NULL;

    /** shoot's kept aim: point, widest angle, and when it was kept (-1: nothing kept). */
    Vector2f mShotAimPoint;
    float mShotAimAngle = 0;
    float mShotAimTime = -1;
    /** pass's target, the play mode it was worked out in, and the time of the call that last used it (-1: none yet). */
    Vector2f mPassTarget;
    int mPassTargetMode = -1;
    float mPassTargetTime = -1;
    /** When the last pass announcement to this player was heard (-1: never). */
    float mPassToMeTime = -1;
    /** Whether, and how long, the player has waited for a ball another robot has. */
    BallContest mBallContest;
    /** The robots seen, and those lost lately where they were seen; glances at one lost close by. */
    RobotsAround mRobotsAround;
    /** Whether the referee holds the robot in the air or has just put it down. */
    SetDownHold mSetDownHold;
    /** Whether a field player that has not localised for seconds should stand and look. */
    BlindWalkPause mBlindWalkPause;
    /** The kicking foot kept while lining up. */
    KickFootHold mKickFootHold;
    /** Game time since which the player has stood within kStanceNear of the stance; -1 when not. */
    float mNearStanceSince = -1;

private:
    /** The newest perception's time, s. */
    static float now();
};

}  // namespace soccer
