#pragma once

#include "task/Task.h"

namespace task {

/**
 * The balance watch. Every cycle it classifies the robot's posture from the world model's fall
 * and lie tests, confirms a new posture once it has lasted more than kConfirmTime, and when a
 * fall or a lying posture has lasted long enough it queues the matching task: a controlled fall
 * to the ground, or a get-up. Its action, when it has one, replaces the player's own.
 *
 * A running fall or get-up is never cut short while it says it may not be; once it is done, or
 * says it may be ended, the posture is looked at again and a posture that still calls for a task
 * gets a fresh one, built from the situation then. Controlled falls are bounded: after
 * kMaxFallTries of them in a row while the robot still counts as falling (a fall record that
 * does not leave it lying on its back or front), the watch turns to the get-up of the side the
 * torso leans to, instead of falling again and again.
 *
 * A robot seen lying on its front or back stays so until the torso is upright again by both the
 * attitude estimate and the accelerometer: the lying tests alone flicker on a robot propped on
 * another or still stepping on the ground, and the walk must not run between two get-ups. For the
 * same reason the time a lying posture has lasted counts from its confirmation, not from the
 * newest candidate: a robot rocking on its back jolted the accelerometer into a side fall's reading
 * for one cycle in every six, each reset the candidate's time, no get-up was ever queued, and the
 * walk ran on the ground for 7 s (game run).
 *
 * A lying posture's get-up is queued only in a cycle whose readings do not say otherwise: not the
 * other side's lying test alone, and not an upright attitude without gravity read toward that side
 * (kLyingGravity). A jolt while still falling (a robot running into
 * it) made lying on the front the candidate, the rule above kept it through the fall, and the
 * front get-up began in the air, the robot landed on its back and the get-up ran 4 s before it
 * gave way (game run).
 *
 * Whenever it finds the robot up and nothing running, it tells the get-ups that their rises did
 * not fail, so that only rises that leave the robot down count toward their variants.
 *
 * The posture is process-wide (static), so that the goalkeeper reads the same confirmed state;
 * reset returns it, the fall count and the get-ups' counts to their start. The player owns
 * one watch; think thread only.
 */
class KeepBalance : public Task {
public:
    enum PostureState {
        PS_LIED = 0,
        PS_LYING = 1,
        PS_DIVED = 2,
        PS_DIVING = 3,
        PS_LEFT_FALL = 4,
        PS_RIGHT_FALL = 5,
        PS_BALANCED = 6,
    };

    /** How long a new posture must last before it is confirmed, seconds. */
    static constexpr float kConfirmTime = 0.09f;
    /** How long a confirmed fall or lying on the front must have lasted before a task, seconds. */
    static constexpr float kFallReactTime = 0.3f;
    /** The same for lying on the back. */
    static constexpr float kLiedReactTime = 0.1f;
    /**
     * The lean (degrees, forward, backward or sideways) within which the torso counts as upright.
     * Falling forward or backward (the world model's tests fire from a lean of 20 degrees) counts
     * only from this lean on, and a falling posture that no test names any more goes on only while
     * the torso leans this far: a foot landing jolts the accelerometer into a side fall's reading
     * for a cycle, and with the torso upright that is no fall. The walk leans the torso by up to
     * about 17 degrees (monitor's ground truth), but the world model's estimate of that lean then
     * reads up to 30 degrees. No-false-alarm trial, 4 minutes of walking a run: with 20 here, four
     * runs confirmed 34 falls forward while the torso was truly within 27 degrees of vertical; with
     * 40 for falling forward and backward only, one of three runs confirmed a side fall from a
     * step's jolt while the estimate read a 24 degree lean; with 40 throughout, none in six runs,
     * and the get-up and goalkeeper-drop trials pass 10 of 10 as before. A real fall passes 40
     * degrees within a few cycles, and lying on the front, back or side is caught by its own tests.
     */
    static constexpr float kFallingLean = 40.0f;
    /**
     * Gravity along the torso's up axis (m/s^2) above which a robot seen lying may count as up
     * again: half of g, a torso within 60 degrees of vertical.
     */
    static constexpr float kUprightAcceleration = 4.9f;
    /**
     * Gravity along the torso's forward (or backward) axis (m/s^2), a lean of about 18 degrees,
     * that shows a robot whose attitude estimate reads upright lying on its front (or back). In the
     * air it reads about 0 to 1.5.
     */
    static constexpr float kLyingGravity = 3.0f;
    /** Controlled falls in a row, for one falling posture, after which the watch turns to the get-up. */
    static constexpr int kMaxFallTries = 2;

    /** Open-ended, no parent; side falls land on the back. */
    KeepBalance();

    /**
     * One cycle: updateState; when nothing runs that may not be cut short, analysisWhatToDo; then
     * the action of the queued task, or null when none is queued.
     */
    ActionPtr perform() override;

    /**
     * Classifies the newest posture and confirms it when it has lasted long enough. Only game
     * time counts, so two calls in one cycle (the goalkeeper's and perform's) act as one.
     */
    static void updateState();

    /** Queues the task the confirmed posture calls for, if any. */
    void analysisWhatToDo();

    /**
     * Empties the queue and starts over: balanced from now on, no controlled falls counted, the
     * get-ups' retry and rise counts at 0.
     */
    void reset();

    /** The confirmed posture. */
    static int mCurrentState;
    /** The candidate of the latest and of the update before. */
    static int mPossibleState;
    static int mLastPossibleState;
    /** Game time at which the present candidate was first seen. */
    static float mStateKeepingStartTime;
    /**
     * Game time at which the confirmed posture was first seen as a candidate. Lying, the robot is
     * given its get-up from this time on: a reading of one cycle that names another posture resets
     * the candidate's time but not this one.
     */
    static float mConfirmedStartTime;

    /** Controlled falls queued in a row while the confirmed posture stays a falling one. */
    static int getFallTries() { return mFallTries; }

    /** Side falls end on the front when set. */
    bool mFallToDive = false;

private:
    /** The task the confirmed posture calls for now; null when none. */
    TaskPtr chooseTask();
    /** The get-up for a robot that a controlled fall did not lay on its back or front. */
    TaskPtr getUpInstead();

    static int mFallTries;
};

}  // namespace task
