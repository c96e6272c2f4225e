#pragma once

#include <optional>

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"

#include "task/Task.h"

namespace action {
class JointAction;
}

namespace task {

/**
 * Head control for one cycle: the speeds of the pan (joint 0) and tilt (joint 1) joints, chosen
 * from what the newest vision shows. The head holds still while it sees the ball and at least two
 * landmarks, follows the ball when it sees fewer landmarks, looks for landmarks when it has not
 * localised for 3 s, turns back toward the last ball reading for ten cycles after losing the
 * ball, and then sweeps for it. Asked to glance at a place (a robot close by that the camera lost),
 * it turns there first, unless it has not localised for 3 s.
 *
 * The player builds one per cycle with vision, performs it once and drops it, so everything that
 * lasts between cycles lives outside: the lost-ball counter below and the world model's head
 * speeds and sweep directions. Speeds are chosen in degrees per second, as the world model keeps
 * them. Think thread only.
 */
class CameraMotion : public Task {
public:
    /**
     * Pan speed of the ball sweep, degrees per second. The server clamps every hinge's speed to
     * 6.1395 rad/s (351.77 degrees per second; measured: the pan moved at most 7.03 degrees per
     * 20 ms cycle under this request), so the sweep runs at the head's top speed.
     */
    static constexpr float kBallSweepSpeed = 50000;

    /**
     * How close to its stop a head joint is driven, degrees. A joint driven into its stop at speed
     * does not rest there: it bounces off by a cycle's travel every cycle (its angle reading 7
     * degrees apart from one cycle to the next), and the head then stands up to 2.5 degrees off
     * where its joint angles put it (localise-looking: camera heading errors of 2.0 to 2.4
     * degrees with a head joint at its stop, below 1 elsewhere). The ball sweep reverses
     * beyond 119 degrees, within this of the pan's stop at 120.
     */
    static constexpr float kStopMargin = 0.5f;
    /**
     * The time a head command lasts, s: the player sends it in a cycle with vision and repeats it
     * in the two cycles up to the next one.
     */
    static constexpr float kCommandTime = 0.06f;
    /**
     * One cycle, s. A command takes effect a cycle after the perception it answers: the joint
     * first turns for one more cycle at the speed sent before (localise-looking: the tilt went on
     * at 7 degrees a cycle for one cycle after a slower command, and ended 2.4 degrees beyond its
     * stop).
     */
    static constexpr float kCycle = 0.02f;

    /** The tilt (degrees) of a glance: down onto a robot lying half a metre away. */
    static constexpr float kGlanceTilt = -35;
    /** The pan of a glance stays this far (degrees) inside the pan's stops. */
    static constexpr float kGlancePanLimit = 115;

    /** glanceAt: a place on the field (m) to look at this cycle before anything else; none for none. */
    explicit CameraMotion(Task* parent, const std::optional<math::Vector2f>& glanceAt = std::nullopt);

    /**
     * The cycle's head command: a joint action with the head speeds set, never null. Each head
     * joint's speed, also one the mode leaves as it was, is held short of its stop
     * (holdShortOfStops, the world model's head speeds before this cycle being those sent last).
     */
    ActionPtr perform() override;

    /**
     * speed (degrees per second) of a joint at angle (degrees) with stops low and high, held so
     * that kCommandTime at it ends kStopMargin short of the stop it turns toward; 0 when the
     * joint stands there or beyond. An angle that is no number leaves speed as it is.
     */
    static float speedShortOfStop(float angle, float speed, float low, float high);

    /** Turn at 500 degrees per second toward the side of the last ball reading, pan and tilt. */
    boost::shared_ptr<action::JointAction> searchBallAfterGreat();
    /** Keep the ball within +-10 degrees across and -30 to -10 degrees up of the view, at 100 degrees per second. */
    boost::shared_ptr<action::JointAction> stickToBall();
    /** Sweep the pan fast from stop to stop (reversing beyond 119 degrees); tilt down toward 30 degrees. */
    boost::shared_ptr<action::JointAction> searchBall();
    /** Level the tilt within +-7 degrees, then sweep the pan between +-70 degrees for landmarks. */
    boost::shared_ptr<action::JointAction> searchFlags();

    /**
     * Turn the pan toward at (within +-kGlancePanLimit of straight ahead of the torso) and the
     * tilt toward kGlanceTilt, each as fast as it goes there within kCommandTime, at most the
     * head's top speed.
     */
    boost::shared_ptr<action::JointAction> glance(const math::Vector2f& at);
    /**
     * Holds the speeds of the pan and tilt joints in action, and the world model's head speeds
     * with them, short of the joints' stops in the current robot model (speedShortOfStop). Each
     * joint starts from its newest perceived angle turned on for kCycle at the speed sent last
     * (lastPanSpeed, lastTiltSpeed, degrees per second, as far as the joint's top speed allows).
     * A joint without an entry keeps turning at the world model's speed for it, and gets an entry
     * when that has to change. A speed held to no less than the joint's top speed stands as the
     * mode chose it (the server caps both alike). Nothing changes without a robot model.
     */
    static void holdShortOfStops(action::JointAction& action, float lastPanSpeed, float lastTiltSpeed);

    /**
     * 0 in a cycle that sees the ball and two landmarks, counting the cycles without the ball
     * after that up to 10; 100 otherwise.
     */
    static int mLostBallCycles;

private:
    std::optional<math::Vector2f> mGlanceAt;

    /** The mode the newest perception calls for, performed. */
    boost::shared_ptr<action::JointAction> chooseMode();
};

}  // namespace task
