#pragma once

#include <optional>

#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * The camera's x and y while the robot stands still: the fixes by vision made since it came to
 * rest, averaged. One fix errs by the server's noise on the flags' distances, which grows with
 * the distance: a goalkeeper seeing only the far goal line's flags (17 to 19 m away) gets y
 * with a standard deviation of 4 cm, and one vision in a few hundred lands more than 0.10 m off.
 * A robot at rest does not move between its visions, so its fixes of one place may be averaged,
 * each weighted by what its flags tell (the information matrix of their distances: a goal line
 * far ahead fixes x much better than y).
 *
 * Older fixes fade by kFading per fix, so the average follows within a second should the robot
 * drift a little without its body noticing. A fix that disagrees with the average beyond its noise
 * (kGate) is left out once: the server's noise has such fixes, about one vision in twenty thousand
 * (two flags' distances each four standard deviations off, the other way); a second such fix in a
 * row means the robot is elsewhere and starts the average again from it. SelfLocalization owns
 * one, think thread only; it resets it whenever the body moves or no foot bears weight.
 */
class RestingFix {
public:
    using Vector2d = math::TVector<double, 2>;
    using Matrix2d = math::TMatrix<double, 2, 2>;

    /**
     * What an older fix keeps of its weight at each newer one: about the last 20 fixes (1.2 s of
     * vision) count, which cuts the noise of one fix by four.
     */
    static constexpr double kFading = 0.9;
    /**
     * The squared Mahalanobis distance between a fix and the average beyond which the robot has
     * moved: 25 (five standard deviations), which noise alone reaches once in a few hundred
     * thousand fixes.
     */
    static constexpr double kGate = 25.0;

    /** Forgets every fix: the next one stands alone. */
    void reset();
    /** No fix since the last reset. */
    bool empty() const { return mFixes == 0; }
    /** Fixes averaged since the last reset (or since a second fix beyond the gate started it again). */
    int fixes() const { return mFixes; }

    /**
     * Takes a fix with the information matrix of its readings (the inverse of its covariance,
     * 1/m^2) and returns the average. The fix itself when it starts one: after a reset, or as the
     * second fix in a row beyond kGate from the average; also when its information is no
     * positive definite matrix (the fix is returned and nothing kept then). The first fix beyond
     * kGate is left out: the average stands.
     */
    Vector2d add(const Vector2d& fix, const Matrix2d& information);

    /**
     * Moves every fix so far, and so the average, by delta: the camera has moved that much
     * since, by what the body tells.
     */
    void shift(const Vector2d& delta);

    /** The average so far; nothing when empty. */
    std::optional<Vector2d> mean() const;

private:
    /** The faded sums of the fixes' information matrices and of each matrix times its fix. */
    Matrix2d mInformation;
    Vector2d mWeighted;
    int mFixes = 0;
    /** The last fix was beyond the gate and left out. */
    bool mLeftOut = false;
};

}  // namespace core
