#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "field/lib/RunResult.h"
#include "field/lib/Trial.h"

namespace field {

/** All runs of one trial, and whether the trial as a whole meets its bars. */
struct TrialOutcome {
    const TrialSpec* spec = nullptr;
    /** Why the trial did not run; empty when it ran. */
    std::string skipped;
    std::vector<RunResult> runs;

    int passes() const;
    /** Every series of every run, samples pooled by figure and qualifier, in the order first seen. */
    std::vector<RunResult::Series> pooled() const;
    /**
     * Ran, enough runs passed (the trial's required share, rounded up) and the pooled samples meet every
     * enforced bar.
     */
    bool passed() const;
};

/**
 * The one table a field-trial run prints: per trial its runs and passes, then per figure the median
 * and the worst over all runs' samples with the figure's bars. Bars in parentheses are measured,
 * not enforced; an enforced bar that is missed is marked MISSED.
 */
void printResultTable(std::ostream& out, const std::vector<TrialOutcome>& outcomes);

}  // namespace field
