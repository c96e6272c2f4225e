/*
 * Boils samples down to a median and a worst value, then tests that summary against a limit. Pass
 * the same Better to summarize and to holds: it picks which extreme is the worst and which way the
 * limit is compared.
 */
#include "field/lib/Statistics.h"

#include <algorithm>
#include <sstream>

namespace field {

Summary summarize(std::vector<double> samples, Better better) {
    Summary summary;
    summary.count = samples.size();
    if (samples.empty())
        return summary;
    const std::size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(middle), samples.end());
    summary.median = samples[middle];
    if (samples.size() % 2 == 0) {
        // nth_element leaves nothing larger than samples[middle] in front of it, so the largest of
        // that front part is the other middle sample: 4, 1, 3, 2 gives 3 and 2, median 2.5.
        const double below =
            *std::max_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(middle));
        summary.median = (summary.median + below) / 2.0;
    }
    summary.worst = better == Better::Lower ? *std::max_element(samples.begin(), samples.end())
                                            : *std::min_element(samples.begin(), samples.end());
    return summary;
}

bool Bar::holds(const Summary& summary, Better better) const {
    if (summary.count == 0)
        return false;
    const double value = of == Of::Median ? summary.median : summary.worst;
    return better == Better::Lower ? value <= limit : value >= limit;
}

std::string Bar::text(Better better) const {
    std::ostringstream out;
    out << (of == Of::Median ? "median" : "worst") << (better == Better::Lower ? " <= " : " >= ") << limit;
    return out.str();
}

}  // namespace field
