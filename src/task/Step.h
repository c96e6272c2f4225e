#pragma once

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"
#include "task/Task.h"

namespace task {

/**
 * One step of the walk: the swing foot moves while the other foot supports. The walk asks for a
 * foot displacement and a turn; the step keeps the request within limits that depend on the
 * previous step, so that speed and turn change gradually, chooses how long the step takes and how
 * high the foot lifts, and queues its motion as a row of key poses (SwingFoot) that carry the
 * swing foot on a straight line over the ground and a parabola in height, its toe raised ahead of
 * the support foot and lowered again toward the landing. All planning happens in
 * the constructor; afterwards the step only runs its key poses.
 *
 * Step frame: the support foot's standard stance, x to the right, y forward, metres; turns in
 * degrees, counter-clockwise seen from above. A step size is the swing foot's final displacement
 * from its standard place beside the support foot; its turn is the swing foot's final yaw.
 *
 * The limits are shared by all steps of the process: every construction rewrites the forward
 * limit mMaxSize.y, and a step that was long forward or backward lowers the turn limit mMaxDir for
 * good. Whatever the limits, no step turns more than 20 degrees, nor one that follows a long step
 * more than 10. The walk reads mMaxSize and mMaxDir when it decides how to head. Owned by the walk's
 * queue; think thread only (also the limits).
 */
class Step : public Task {
public:
    using Vector2f = math::Vector2f;
    using ConstStepPtr = boost::shared_ptr<const Step>;

    static Vector2f mMaxSize;
    static Vector2f mMinSize;
    static Vector2f mMaxSizeAcc;
    static float mMaxDir;
    static float mMaxDirAcc;
    static float mMinDir;

    /** The start-up values of the limits again; for tests, which run many steps in one process. */
    static void resetLimits();

    /** What a step takes over from the step before it; all zero (and not big) when there is none. */
    struct Previous {
        Vector2f mSize;
        float mTurn = 0;
        float mStepPeriod = 0;
        float mLiftHeight = 0;
        bool mIsBigStep = false;

        static Previous of(const ConstStepPtr& step);
    };

    /** The planned step: size, turn, duration and lift within the limits (see the constructor). */
    struct Plan {
        Vector2f mSize;
        Vector2f mSizeChange;
        float mTurn = 0;
        float mStepPeriod = 0;
        float mLiftHeight = 0;
        bool mIsBigStep = false;
    };

    /**
     * Plans a step from the request and the previous step, with the world model's ball and own
     * position: keeps size and turn within the limits and their change from the previous step,
     * chooses duration and lift. Rewrites the forward limit mMaxSize.y, and may lower mMaxDir.
     */
    static Plan plan(bool left, bool lowLift, const Vector2f& request, float turn, const Previous& previous,
                     bool forward, bool turnOnSpot, bool sideways, bool quickNearBall);

    /**
     * Plans the step and queues its key poses.
     * - left: the left foot swings; lowLift: lift the foot lower (near the ball);
     * - request: the wanted size (x, y) and turn (degrees), body frame;
     * - previous: the step that runs before this one, or null;
     * - bodyHeight: the torso's height over the ground in the key poses, metres;
     * - forward: the robot walks forward (a longer, higher step that leaves its landing to the
     *   next step);
     * - waypoint: where the walk heads (not used);
     * - turnOnSpot, sideways: the walk turns on the spot, or walks sideways;
     * - quickNearBall: shorten the step while the ball is close.
     */
    Step(bool left, bool lowLift, const Vector2f& request, float turn, const ConstStepPtr& previous, float bodyHeight,
         bool forward, const Vector2f& waypoint, bool turnOnSpot, bool sideways, bool quickNearBall, Task* parent);

    /** The same after a previous step given by its values. */
    Step(bool left, bool lowLift, const Vector2f& request, float turn, const Previous& previous, float bodyHeight,
         bool forward, const Vector2f& waypoint, bool turnOnSpot, bool sideways, bool quickNearBall, Task* parent);

    /** Runs the next key pose; with none left, every body joint holds still (speed 0). */
    ActionPtr perform() override;
    /** Done when no key pose is left, or the last one is done. */
    bool isDone() const override;
    /** May be cut off in its last key pose while both feet have ground contact. */
    bool isTerminable() const override;

    bool isLeft() const { return mIsLeft; }
    bool isBigStep() const { return mIsBigStep; }
    float getStepPeriod() const { return mStepPeriod; }
    float getLiftHeight() const { return mLiftHeight; }
    const Vector2f& getSize() const { return mSize; }
    const Vector2f& getSizeChange() const { return mSizeChange; }
    float getTurn() const { return mTurn; }

private:
    bool mIsLeft;
    bool mIsBigStep = false;
    float mStepPeriod = 0;
    float mLiftHeight = 0;
    Vector2f mSize;
    Vector2f mSizeChange;
    float mTurn = 0;
};

}  // namespace task
