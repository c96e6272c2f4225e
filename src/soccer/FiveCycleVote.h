#pragma once

#include <array>

namespace soccer {

/**
 * A verdict that a single noisy cycle must not decide: the last five cycles' verdicts are kept,
 * and the vote holds when at least three of them were true. A cycle votes once, however often it
 * asks: the first call of a cycle shifts its verdict in, later calls of the same cycle (times
 * within 0.001 s) only count. Verdicts of cycles that lie more than kStaleAfter back are
 * forgotten before a new one is shifted in: the keeper asks only while the ball is near, and the
 * verdicts left from the last shot, maybe minutes ago, must not help decide on the next one.
 * The goalkeeper owns one per prediction; think thread only.
 */
class FiveCycleVote {
public:
    static constexpr int kCycles = 5;
    static constexpr int kNeeded = 3;
    /** A gap longer than this (s, five cycles) since the last vote forgets the kept verdicts. */
    static constexpr float kStaleAfter = 0.1f;

    /**
     * In a new cycle (now differs from the last vote's time by more than 0.001 s) computes the
     * verdict with makeVerdict and shifts it in; then counts. makeVerdict is called only then.
     */
    template <class MakeVerdict>
    bool vote(float now, MakeVerdict&& makeVerdict) {
        if (!mVoted || now - mLastTime > kSameCycle || mLastTime - now > kSameCycle) {
            if (mVoted && (now - mLastTime > kStaleAfter || mLastTime - now > kStaleAfter))
                mVerdicts.fill(false);
            for (int i = kCycles - 1; i > 0; --i)
                mVerdicts[i] = mVerdicts[i - 1];
            mVerdicts[0] = makeVerdict();
            mLastTime = now;
            mVoted = true;
        }
        return holds();
    }

    /** At least three of the five kept verdicts are true. */
    bool holds() const;

    /** The kept verdicts, newest first. */
    const std::array<bool, kCycles>& verdicts() const { return mVerdicts; }

private:
    static constexpr float kSameCycle = 0.001f;
    std::array<bool, kCycles> mVerdicts{};
    float mLastTime = 0;
    bool mVoted = false;
};

}  // namespace soccer
