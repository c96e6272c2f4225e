#pragma once

#include <boost/shared_ptr.hpp>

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
 * ball, and then sweeps for it.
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

    explicit CameraMotion(Task* parent);

    /** The cycle's head command: a joint action with the head speeds set, never null. */
    ActionPtr perform() override;

    /** Turn at 500 degrees per second toward the side of the last ball reading, pan and tilt. */
    boost::shared_ptr<action::JointAction> searchBallAfterGreat();
    /** Keep the ball within +-10 degrees across and -30 to -10 degrees up of the view, at 100 degrees per second. */
    boost::shared_ptr<action::JointAction> stickToBall();
    /** Sweep the pan fast from stop to stop (reversing beyond 119 degrees); tilt down toward 30 degrees. */
    boost::shared_ptr<action::JointAction> searchBall();
    /** Level the tilt within +-7 degrees, then sweep the pan between +-70 degrees for landmarks. */
    boost::shared_ptr<action::JointAction> searchFlags();

    /**
     * 0 in a cycle that sees the ball and two landmarks, counting the cycles without the ball
     * after that up to 10; 100 otherwise.
     */
    static int mLostBallCycles;
};

}  // namespace task
