/*
 * Checks how single runs and whole trials are judged and printed. A spec declares figures with
 * their bars, a run collects samples for those figures, and an outcome gathers the runs of one
 * spec. A run is judged on its own samples, a trial on its share of passing runs and on the
 * samples of all runs pooled.
 */
#include "field/lib/RunResult.h"

#include <sstream>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "field/lib/ResultTable.h"

using field::Bar;
using field::Better;
using field::FigureDef;
using field::RunResult;
using testing::HasSubstr;

namespace {

/** A trial with an enforced bar and a measured-only one. */
field::TrialSpec spec() {
    field::TrialSpec s;
    s.name = "sample";
    // The last value of a bar says whether it is enforced: the one on error is, the one on drift
    // is only measured.
    s.figures = {FigureDef{"error", "m", Better::Lower, 2, {Bar{Bar::Of::Worst, 0.1, true}}},
                 FigureDef{"drift", "m", Better::Lower, 2, {Bar{Bar::Of::Median, 0.01, false}}}};
    return s;
}

// The error sample carries the label "left" and is reported as "error, left"; drift has no label.
RunResult run(const field::TrialSpec& s, double error, double drift) {
    RunResult r(s.figures);
    r.add("error", "left", error);
    r.add("drift", drift);
    return r;
}

}  // namespace

TEST(RunResultTest, ARunFailsOnAFailedCheckOrAMissedEnforcedBarOnly) {
    const field::TrialSpec s = spec();
    EXPECT_TRUE(run(s, 0.05, 5.0).passed()) << "a bar that is only measured fails nothing";
    RunResult missed = run(s, 0.2, 0.0);
    EXPECT_FALSE(missed.passed());
    ASSERT_EQ(missed.missedBars().size(), 1u);
    EXPECT_THAT(missed.missedBars()[0], HasSubstr("error, left: 0.2 m misses worst <= 0.1"));
    RunResult failed = run(s, 0.05, 0.0);
    failed.fail("a robot lies");
    EXPECT_FALSE(failed.passed());
    EXPECT_THROW(failed.add("undeclared", 1.0), std::logic_error);
}

TEST(RunResultTest, ATrialPassesWithEnoughPassingRunsAndItsPooledSamplesWithinTheBars) {
    field::TrialSpec s = spec();
    field::TrialOutcome outcome;
    // The outcome points at the spec, so the changes to s below take effect in it, and s has to
    // outlive it.
    outcome.spec = &s;
    outcome.runs.push_back(run(s, 0.05, 0));
    outcome.runs.push_back(run(s, 0.15, 0));
    EXPECT_EQ(outcome.passes(), 1);
    EXPECT_FALSE(outcome.passed());
    // One pass in two runs now meets the ratio, but the pooled worst of 0.15 is still above 0.1.
    s.requiredPassRatio = 0.5;
    EXPECT_FALSE(outcome.passed()) << "the pooled worst misses the enforced bar";
    s.figures[0].bars[0].limit = 0.2;
    EXPECT_TRUE(outcome.passed());
    outcome.skipped = "no server";
    EXPECT_FALSE(outcome.passed()) << "a skipped trial has not passed";
}

TEST(RunResultTest, TheTableShowsMedianWorstAndBarsAndMarksAMissedOne) {
    const field::TrialSpec s = spec();
    field::TrialOutcome outcome;
    outcome.spec = &s;
    outcome.runs.push_back(run(s, 0.05, 0.02));
    outcome.runs.push_back(run(s, 0.15, 0.04));
    field::TrialOutcome skipped;
    skipped.spec = &s;
    skipped.skipped = "it needs its own server";
    std::ostringstream out;
    field::printResultTable(out, {outcome, skipped});
    const std::string table = out.str();
    EXPECT_THAT(table, testing::ContainsRegex("error, left \\(m\\) +0\\.10 +0\\.15 +worst <= 0\\.1 MISSED"));
    // The median of 0.02 and 0.04 is 0.03, above the limit; the parentheses show a bar that is
    // only measured.
    EXPECT_THAT(table, testing::ContainsRegex("drift \\(m\\) +0\\.03 +0\\.04 +\\(median <= 0\\.01\\)"));
    EXPECT_THAT(table, HasSubstr("skipped: it needs its own server"));
    // The skipped trial is not counted, hence 1 and not 2.
    EXPECT_THAT(table, HasSubstr("0 of 1 trials passed; failed: sample"));
}
