#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace field {

/** Which way a figure gets better: errors and times get better lower, a pace higher. */
enum class Better { Lower, Higher };

/** The figures a trial reports of a set of samples. */
struct Summary {
    std::size_t count = 0;
    double median = 0;
    /** The largest sample for a figure that gets better lower, the smallest for one that gets better higher.
     */
    double worst = 0;
};

/** Median (the mean of the two middle samples for an even count) and worst; count 0 for no samples. */
Summary summarize(std::vector<double> samples, Better better);

/**
 * A limit on one figure of a summary. A bar that is not enforced is measured and printed only: a
 * later change switches it on once the behaviour it measures is meant to meet it.
 */
struct Bar {
    enum class Of { Median, Worst };
    Of of = Of::Worst;
    double limit = 0;
    bool enforced = true;

    /** True when the summary meets the bar (no samples never do). */
    bool holds(const Summary& summary, Better better) const;
    /** "worst <= 0.1", "median >= 0.9". */
    std::string text(Better better) const;
};

}  // namespace field
