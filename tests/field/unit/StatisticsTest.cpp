/*
 * Checks the summary of a figure's samples and the bars held against it. The direction of the
 * figure decides which end is the worst and whether a bar is an upper or a lower limit.
 */
#include "field/lib/Statistics.h"

#include <vector>

#include <gtest/gtest.h>

using field::Bar;
using field::Better;
using field::summarize;

TEST(StatisticsTest, MedianAndWorstFollowTheFiguresDirection) {
    const struct {
        std::vector<double> samples;
        Better better;
        double median;
        double worst;
    } cases[] = {
        {{3, 1, 2}, Better::Lower, 2, 3},
        {{4, 1, 3, 2}, Better::Lower, 2.5, 4},  // even count: the mean of the middle two
        {{0.9, 0.7, 0.95}, Better::Higher, 0.9, 0.7},
        {{5}, Better::Lower, 5, 5},
    };
    for (const auto& c : cases) {
        const field::Summary s = summarize(c.samples, c.better);
        EXPECT_EQ(s.count, c.samples.size());
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.worst, c.worst);
    }
    // No samples give a count of 0, which the bars rely on below.
    EXPECT_EQ(summarize({}, Better::Lower).count, 0u);
}

TEST(StatisticsTest, ABarHoldsOnItsOwnFigureAndNeverWithoutSamples) {
    const field::Summary errors = summarize({0.02, 0.03, 0.12}, Better::Lower);
    // The median equals the limit, and a bar includes its limit.
    EXPECT_TRUE((Bar{Bar::Of::Median, 0.03, true}).holds(errors, Better::Lower));
    EXPECT_FALSE((Bar{Bar::Of::Worst, 0.10, true}).holds(errors, Better::Lower));
    const field::Summary pace = summarize({0.95, 0.80}, Better::Higher);
    EXPECT_TRUE((Bar{Bar::Of::Worst, 0.8, true}).holds(pace, Better::Higher));
    // The median of 0.95 and 0.80 is 0.875, short of 0.9.
    EXPECT_FALSE((Bar{Bar::Of::Median, 0.9, true}).holds(pace, Better::Higher));
    // Even a limit as wide as 100 does not hold without samples.
    EXPECT_FALSE((Bar{Bar::Of::Worst, 100, true}).holds(summarize({}, Better::Lower), Better::Lower));
    EXPECT_EQ((Bar{Bar::Of::Worst, 0.1, true}).text(Better::Lower), "worst <= 0.1");
    EXPECT_EQ((Bar{Bar::Of::Median, 0.9, true}).text(Better::Higher), "median >= 0.9");
}
