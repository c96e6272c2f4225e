/*
 * Captures stderr to check that OnceReporter writes a word only the first time it comes, and stops
 * at its limit with one closing line.
 */
#include "lib/OnceReporter.h"

#include <string>

#include <gtest/gtest.h>

TEST(OnceReporterTest, WritesEachWordOnceThenOneSilencedLineThenNothing) {
    OnceReporter reporter(2, "unknown: ", "too many unknown words");
    testing::internal::CaptureStderr();
    // With a limit of 2, c is the third distinct word and brings the closing line; e then writes
    // nothing.
    for (const char* word : {"a", "b", "a", "b", "c", "d", "a", "e"})
        reporter.report(word);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown: a\nunknown: b\ntoo many unknown words\n");
}

TEST(OnceReporterTest, AWordIsTheWholeViewAndNothingMore) {
    OnceReporter reporter(8, "unknown: ", "too many");
    const std::string text = "abcdef";
    testing::internal::CaptureStderr();
    reporter.report(std::string_view(text.data(), 3));
    reporter.report("abc");
    reporter.report(std::string_view(text.data(), 2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown: abc\nunknown: ab\n");
}
