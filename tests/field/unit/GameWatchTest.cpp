#include "field/lib/GameWatch.h"

#include <gtest/gtest.h>

namespace {

using field::GameWatch;
using field::GroundTruth;
using field::RobotTruth;
using field::Side;

/** One message: the play mode and one robot of the left team, standing or lying, at (x, y). */
GroundTruth message(std::uint64_t sequence, const std::string& mode, double x, double y, bool up) {
    GroundTruth t;
    t.sequence = sequence;
    t.playModeName = mode;
    t.gameTime = static_cast<double>(sequence) * GameWatch::kSecondsPerMessage;
    RobotTruth r;
    r.side = Side::Left;
    r.unum = 2;
    r.torso = field::Vec3(x, y, up ? 0.35 : 0.1);
    r.upZ = up ? 1.0 : 0.0;
    t.robots.push_back(r);
    return t;
}

TEST(GameWatchTest, CountsFallsAndTheStandingAgainWithinTheLimit) {
    GameWatch watch;
    std::uint64_t s = 0;
    auto run = [&](int messages, bool up) {
        for (int i = 0; i < messages; ++i, ++s)
            watch.observe(message(s, "PlayOn", 0, 0, up));
    };
    run(10, true);
    run(100, false);  // 4 s down: recovered
    run(10, true);
    run(250, false);  // 10 s down: not within 8 s
    run(10, true);
    run(5, false);    // down at the end
    watch.finish();
    EXPECT_TRUE(watch.jumps().empty());
    const GameWatch::PlayerRecord& r = watch.players().at("Left-2");
    EXPECT_EQ(r.falls, 3);
    EXPECT_EQ(r.recovered, 1);
    EXPECT_EQ(r.pending, 1);
    EXPECT_TRUE(watch.violations().empty());
}

TEST(GameWatchTest, AJumpIsListedOnlyWhereNoBeamOrKickOffMayMoveTheRobot) {
    const struct {
        const char* mode;
        bool violation;
    } cases[] = {
        {"PlayOn", true}, {"KickIn_Left", true}, {"BeforeKickOff", false},
        {"Goal_Left", false}, {"KickOff_Right", false},
    };
    for (const auto& c : cases) {
        GameWatch watch;
        watch.observe(message(1, c.mode, -3, 0, true));
        watch.observe(message(2, c.mode, -5, 1, true));
        EXPECT_EQ(!watch.jumps().empty(), c.violation) << c.mode;
        EXPECT_TRUE(watch.violations().empty()) << c.mode;
    }
    // A walk is no jump, also across skipped messages.
    GameWatch watch;
    watch.observe(message(1, "PlayOn", -3, 0, true));
    watch.observe(message(5, "PlayOn", -2.5, 0, true));
    EXPECT_TRUE(watch.jumps().empty());
}

TEST(GameWatchTest, ARobotBeyondTheBorderIsReportedOnce) {
    GameWatch watch;
    for (std::uint64_t s = 0; s < 5; ++s)
        watch.observe(message(s, "PlayOn", -10.05 - 0.01 * static_cast<double>(s), 0, true));
    ASSERT_EQ(watch.violations().size(), 1u);
    EXPECT_NE(watch.violations()[0].find("border"), std::string::npos);
}

TEST(GameWatchTest, ARobotTheRefereePutsBeyondTheBorderCountsOnlyWhenItGoesFartherOut) {
    // The referee lays a robot at y = 7.05, just past the border; it gets up there (no report),
    // then walks 0.5 m farther out (reported).
    GameWatch watch;
    std::uint64_t s = 0;
    watch.observe(message(s++, "PlayOn", -3, 2, false));
    for (int i = 0; i < 50; ++i)
        watch.observe(message(s++, "PlayOn", -3, 7.05 + 0.002 * i, i > 25));
    EXPECT_TRUE(watch.violations().empty());
    for (int i = 0; i < 30; ++i)
        watch.observe(message(s++, "PlayOn", -3, 7.15 + 0.02 * i, true));
    EXPECT_EQ(watch.violations().size(), 1u);
}

TEST(GameWatchTest, DescribesEachFallByWhatFollowedIt) {
    GameWatch watch;
    std::uint64_t s = 0;
    auto run = [&](int messages, bool up, double x = 0) {
        for (int i = 0; i < messages; ++i, ++s)
            watch.observe(message(s, "PlayOn", x, 0, up));
    };
    run(10, true);
    run(100, false);  // on its front (the torso's forward axis points down) for 4 s, then up
    run(10, true);
    run(20, false);
    GroundTruth half = message(s++, "PlayOn", 0, 0, false);
    half.robots[0].upZ = 0.7;  // 46 degrees: no longer down, not standing either
    watch.observe(half);
    run(20, false);      // down again before standing: the same fall
    run(5, false, 2.0);  // the referee lays it 2 m away
    run(10, true);
    watch.finish();
    const std::vector<GameWatch::FallEvent>& events = watch.fallEvents();
    ASSERT_EQ(events.size(), 2u);
    const char* const expected[] = {
        "Left-2 fell at 0.4 s (PlayOn) on its front: standing after 4.0 s",
        "went down again 1 time first",
    };
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(events[i].describe().find(expected[i]), std::string::npos) << events[i].describe();
        EXPECT_TRUE(events[i].standingAfter.has_value()) << i;
    }
    EXPECT_NE(events[1].describe().find("moved by the referee"), std::string::npos);
    EXPECT_EQ(watch.players().at("Left-2").falls, 2);
    EXPECT_EQ(watch.players().at("Left-2").downAgain, 1);
}

TEST(GameWatchTest, ARiseThatGoesDownAgainIsOneFallJudgedFromTheFirstGoingDown) {
    // Down for 3 s, half up for 1 s, down for 3 s, half up, down, then standing 11.4 s after the
    // first going down: one fall, not followed by standing within the limit.
    GameWatch watch;
    std::uint64_t s = 0;
    auto run = [&](int messages, double upZ, double z) {
        for (int i = 0; i < messages; ++i, ++s) {
            GroundTruth t = message(s, "PlayOn", 0, 0, true);
            t.robots[0].upZ = upZ;
            t.robots[0].torso = field::Vec3(0, 0, z);
            watch.observe(t);
        }
    };
    run(10, 1.0, 0.35);
    for (int attempt = 0; attempt < 2; ++attempt) {
        run(75, 0.0, 0.1);
        run(25, 0.95, 0.15);  // sitting upright, not standing
    }
    run(60, 0.0, 0.1);
    run(10, 1.0, 0.35);
    watch.finish();
    const GameWatch::PlayerRecord& r = watch.players().at("Left-2");
    EXPECT_EQ(r.falls, 1);
    EXPECT_EQ(r.downAgain, 2);
    EXPECT_EQ(r.recovered, 0);
    EXPECT_EQ(r.pending, 0);
    ASSERT_EQ(watch.fallEvents().size(), 1u);
    EXPECT_NE(watch.fallEvents()[0].describe().find("standing after 10.4 s, rose within 60.0 degrees of vertical and "
                                                    "went down again 2 times first"),
              std::string::npos)
        << watch.fallEvents()[0].describe();
}

}  // namespace
