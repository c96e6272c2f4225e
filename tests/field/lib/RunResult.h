#pragma once

#include <string>
#include <vector>

#include "field/lib/Statistics.h"

namespace field {

/** A figure a trial reports: its name, unit, direction and bars. */
struct FigureDef {
    std::string name;  // "beam position error"
    std::string unit;  // "m", "deg", "s", ...
    Better better = Better::Lower;
    int decimals = 3;
    std::vector<Bar> bars;
};

/**
 * What one run of a trial found: samples of its figures (each figure may be split by a qualifier,
 * such as the side and play mode), failed checks and notes. A run passes when no check failed and
 * its own samples meet every enforced bar. Filled by the trial's thread, read by the runner after.
 */
class RunResult {
public:
    struct Series {
        const FigureDef* figure;
        std::string qualifier;
        std::vector<double> samples;
    };

    /** The figures the trial declared; add() takes no other. */
    explicit RunResult(const std::vector<FigureDef>& figures) : mFigures(&figures) {}

    /** A sample of a declared figure (throws std::logic_error for a name the trial did not declare). */
    void add(const std::string& figure, const std::string& qualifier, double value);
    void add(const std::string& figure, double value) { add(figure, std::string(), value); }

    /** A check on the ground truth that failed, in one line. */
    void fail(const std::string& reason);
    /** A line worth printing with the run that is not a failure. */
    void note(const std::string& line);

    const std::vector<Series>& series() const { return mSeries; }
    const std::vector<std::string>& failures() const { return mFailures; }
    const std::vector<std::string>& notes() const { return mNotes; }

    /** "figure (qualifier): worst 0.12 > 0.1" for every enforced bar this run's samples miss. */
    std::vector<std::string> missedBars() const;
    bool passed() const { return mFailures.empty() && missedBars().empty(); }

private:
    const std::vector<FigureDef>* mFigures;
    std::vector<Series> mSeries;
    std::vector<std::string> mFailures;
    std::vector<std::string> mNotes;
};

/** "figure" or "figure, qualifier". */
std::string seriesLabel(const FigureDef& figure, const std::string& qualifier);

}  // namespace field
