#include "field/lib/WatchReactions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using field::TiltSample;
using field::WatchReport;

namespace {

WatchReport report(double gameTime, int state, const std::string& plays) {
    WatchReport r;
    r.gameTime = gameTime;
    r.state = state;
    r.plays = plays;
    return r;
}

/** The torso at tilt from..to degrees, one sample every 0.04 s of game time. */
std::vector<TiltSample> tilts(double from, double to, double tilt) {
    std::vector<TiltSample> samples;
    for (double t = from; t <= to; t += 0.04)
        samples.push_back({t, tilt});
    return samples;
}

}  // namespace

TEST(WatchReactionsTest, ParsesTheAgentsReportLineAndNothingElse) {
    const auto r = field::parseWatchReport("[fall-trial] 123.46 state 4 plays RightFallToLie game 61.2");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state, 4);
    EXPECT_EQ(r->plays, "RightFallToLie");
    EXPECT_DOUBLE_EQ(r->gameTime, 61.2);
    EXPECT_FALSE(r->quiet());
    for (const char* other : {"[fall-trial] 12 walk 3 -4 2 90 game 70", "[fall-trial] 12 arrived 3 game 70",
                              "[fall-trial] 12 state 6 plays -", "STEP t=1 L size"})
        EXPECT_FALSE(field::parseWatchReport(other)) << other;
}

TEST(WatchReactionsTest, ReactionWhileUprightIsFalseAlarmAndOneWhileLeaningOverIsNot) {
    // The side fall's record starts 0.4 s after the posture was confirmed; the record itself lays
    // the robot down, which must not excuse a reaction to a robot that stood.
    const std::vector<WatchReport> reports{report(10.0, 4, "-"), report(10.4, 4, "LeftFallToLie"),
                                           report(12.0, 0, "GetUpFromLie"), report(16.0, 6, "-")};
    const struct {
        const char* what;
        std::vector<TiltSample> truth;
        bool trueFall;
    } cases[] = {
        {"upright until the record, lying after it",
         [] {
             auto t = tilts(9.0, 10.4, 10);
             const auto lying = tilts(10.5, 12.0, 90);
             t.insert(t.end(), lying.begin(), lying.end());
             return t;
         }(),
         false},
        {"leaning past 45 degrees before the record",
         [] {
             auto t = tilts(9.0, 10.2, 10);
             const auto over = tilts(10.24, 12.0, 70);
             t.insert(t.end(), over.begin(), over.end());
             return t;
         }(),
         true},
        {"already down a moment before the watch spoke", tilts(9.6, 12.0, 80), true},
    };
    for (const auto& c : cases) {
        const auto episodes = field::judgeWatchEpisodes(reports, c.truth);
        ASSERT_EQ(episodes.size(), 1u) << c.what;
        EXPECT_EQ(episodes[0].trueFall, c.trueFall) << c.what;
        EXPECT_EQ(episodes[0].reports.size(), 3u) << c.what;
    }
}

TEST(WatchReactionsTest, EachReturnToQuietEndsAnEpisode) {
    // A falling posture confirmed while walking upright and given up again, twice, without a record.
    const std::vector<WatchReport> reports{report(0, 6, "-"), report(70.0, 3, "-"), report(70.3, 6, "-"),
                                           report(90.0, 5, "-"), report(90.2, 6, "-")};
    auto truth = tilts(60, 100, 15);
    const auto episodes = field::judgeWatchEpisodes(reports, truth);
    ASSERT_EQ(episodes.size(), 2u);
    EXPECT_FALSE(episodes[0].trueFall);
    EXPECT_FALSE(episodes[1].trueFall);
    EXPECT_DOUBLE_EQ(episodes[1].start, 90.0);
}

TEST(WatchReactionsTest, CountsEachFallOnceUntilTheRobotIsUpAgain) {
    std::vector<TiltSample> truth;
    for (const double tilt : {5.0, 30.0, 65.0, 90.0, 50.0, 70.0, 20.0, 10.0, 80.0, 5.0})
        truth.push_back({0, tilt});
    // 50 degrees is not up again: 65..70 is one fall, 80 another.
    EXPECT_EQ(field::countFalls(truth), 2);
}
