#pragma once

#include "task/Direction.h"

namespace soccer {

/**
 * The goalkeeper's choice in one cycle of its save logic, from the balance watch's posture
 * state and the readings of the shot: keep balance, dive to a side, hold the pose it lies in
 * after a dive, go on with what the motion queue holds, or send nothing. A dive is made only for
 * a ball that passes out of reach, at 1 m/s or more, on its way over the goal line, and never out
 * of a get-up: rising, the torso passes upright and the posture reads balanced. The hold is
 * the side's lying pose: a keeper that lies on its front gets up instead (the hold's arms and
 * straight legs tipped one onto its head, hips up, and its front get-up failed from there). A plain
 * function of its inputs; the player carries the choice out (Player::keepGoal), on the think thread.
 */
class SaveDecision {
public:
    /** What the keeper does. */
    enum Move {
        /** the balance watch's action */
        KEEP_BALANCE,
        /** empty the motion queue, then the balance watch's action */
        CLEAR_THEN_KEEP_BALANCE,
        /** the motion queue as it is (a hold that runs) */
        PERFORM_QUEUE,
        /** empty the queue and hold the lying pose of side */
        HOLD,
        /** empty the queue and dive to side */
        DIVE,
        /** no command this cycle: a dive is under way, or the keeper is too low to dive */
        NOTHING,
    };

    /** Everything the choice depends on; the player reads these each cycle. */
    struct Inputs {
        /** The balance watch's posture state (task::KeepBalance's PS_ values). */
        int state = 6;
        /** The vote that the ball comes into reach in front of the keeper. */
        bool willCross = false;
        /** The vote that the ball will be behind the goal line, and it runs toward the goal. */
        bool toGoal = false;
        /** The head of the motion queue is a dive (task::Fall) or a hold (task::KeepFall). */
        bool headIsFall = false;
        bool headIsKeepFall = false;
        /** The height of the camera, m: low when the keeper lies. */
        float cameraHeight = 0.5f;
        /** The keyframe player has reached the lying pose a dive ends in. */
        bool divePoseReached = false;
        /** The side the ball passes on (SavePrediction::calFallDirection). */
        task::Direction fallDirection = task::DIR_NULL;
        /** The ball's distance ahead of the torso (torso-frame y), m. */
        float ballAhead = 0;
        /** The ball's speed over the ground, m/s. */
        float ballSpeed = 10;
        /** The side the keeper lies on, for a hold (downSide). */
        task::Direction downSide = task::DIR_LEFT;
        /**
         * The balance watch runs a task of its own (a get-up): a hold would cut it off and lay
         * the keeper down again, however often the ball turns back toward the goal, and so would
         * a dive: the get-up goes on.
         */
        bool watchBusy = false;
    };

    /** The choice and, for DIVE and HOLD, its side. */
    Move move = KEEP_BALANCE;
    task::Direction side = task::DIR_NULL;

    static SaveDecision decide(const Inputs& in);

    /**
     * The side the keeper went down on: the side of a fall the posture names; otherwise the side
     * of the last dive it made; without one, the side its torso rolls to (roll about the torso's
     * forward axis, negative to the left).
     */
    static task::Direction downSide(int state, task::Direction lastDive, float roll);

    /** A dive needs the camera above this height (m), so a keeper that is already low does not. */
    static constexpr float kDiveMinHeight = 0.25f;
    /** A hold after a dive starts once the camera is below this height (m). */
    static constexpr float kLyingMaxHeight = 0.2f;
    /** A ball nearer ahead than this (m) is met where the keeper stands. */
    static constexpr float kDiveMinBallAhead = 0.3f;
    /**
     * A ball slower than this (m/s) is not dived for: the keeper walks into its way in time, and a
     * dive costs it some 7 s on the ground. In games keepers dived for balls trickling past at
     * 0.3 m/s, and some did not stand again within 8 s.
     */
    static constexpr float kDiveMinSpeed = 1.0f;
};

}  // namespace soccer
