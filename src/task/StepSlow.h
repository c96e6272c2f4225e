#pragma once

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"
#include "task/Task.h"

namespace task {

/**
 * A careful step of the slow walk: planned like a Step within smaller limits, without the
 * special requests, big steps and smoothing of lift and duration, and run as a fixed row of key
 * poses (SwingFootSlow) that lands the foot within the step. The limits are constant. Owned by
 * the slow walk's queue; think thread.
 */
class StepSlow : public Task {
public:
    using Vector2f = math::Vector2f;
    using ConstStepPtr = boost::shared_ptr<const StepSlow>;

    static const Vector2f mMaxSize;
    static const Vector2f mMinSize;
    static const Vector2f mMaxSizeAcc;
    static const float mMaxDir;
    static const float mMaxDirAcc;
    static const float mMinDir;

    /** What a slow step takes over from the slow step before it; zero when there is none. */
    struct Previous {
        Vector2f mSize;
        float mTurn = 0;

        static Previous of(const ConstStepPtr& step);
    };

    /**
     * Plans the step and queues its key poses: left foot swings or right, the wanted size (x, y)
     * and turn (degrees) in the body frame, the step before (or null) and the torso height.
     */
    StepSlow(bool left, const Vector2f& request, float turn, const ConstStepPtr& previous, float bodyHeight,
             Task* parent);

    /** The same after a previous step given by its values. */
    StepSlow(bool left, const Vector2f& request, float turn, const Previous& previous, float bodyHeight,
             Task* parent);

    /** Runs the next key pose; with none left, every body joint holds still (speed 0). */
    ActionPtr perform() override;
    /** Done when no key pose is left, or the last one is done. */
    bool isDone() const override;
    /** May be cut off in its last key pose while both feet have ground contact. */
    bool isTerminable() const override;

    bool isLeft() const { return mIsLeft; }
    const Vector2f& getSize() const { return mSize; }
    const Vector2f& getSizeChange() const { return mSizeChange; }
    float getTurn() const { return mTurn; }

private:
    bool mIsLeft;
    Vector2f mSize;
    Vector2f mSizeChange;
    float mTurn = 0;
};

}  // namespace task
