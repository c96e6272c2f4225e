#include "field/lib/ClockAlignment.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using field::AgentStamp;
using field::ClockAlignment;
using field::TruthStamp;

namespace {

/**
 * A game seen both ways: the server's clock starts at 5 s; before kick-off (game clock at 0) until
 * server time 9 s, then play on. The monitor connected at server time 6 s and sends every 0.04 s;
 * the agent perceives every 0.02 s from 5 s on. extraMessageAt (a sequence) inserts one message there,
 * as the server does with a full scene after a robot joins, so later messages come one later.
 */
struct Game {
    std::vector<TruthStamp> truth;
    std::vector<AgentStamp> agent;
};

Game makeGame(long extraMessageAt = -1) {
    const auto gameTime = [](double serverTime) { return serverTime < 9.0 ? 0.0 : serverTime - 9.0; };
    const auto mode = [](double serverTime) {
        return std::string(serverTime < 9.0 ? "BeforeKickOff" : "PlayOn");
    };
    Game game;
    std::uint64_t sequence = 100;
    for (int k = 0; k < 150; ++k) {
        const double t = 6.0 + 0.04 * k;
        if (static_cast<long>(sequence) == extraMessageAt)
            game.truth.push_back(TruthStamp{sequence++, gameTime(t), mode(t)});
        game.truth.push_back(TruthStamp{sequence++, gameTime(t), mode(t)});
    }
    for (int i = 0; i < 400; ++i) {
        const double t = 5.0 + 0.02 * i;
        game.agent.push_back(AgentStamp{t, gameTime(t), mode(t)});
    }
    return game;
}

/** The server time of a truth stamp in a game without an extra message. */
double serverTimeOf(const TruthStamp& stamp) {
    return 6.0 + 0.04 * static_cast<double>(stamp.sequence - 100);
}

}  // namespace

TEST(ClockAlignmentTest, PerceptionsFindTheMessageOfTheirMomentWhetherTheGameClockRunsOrStands) {
    const Game game = makeGame();
    const ClockAlignment alignment(game.truth, game.agent);
    EXPECT_GT(alignment.anchors(), 1u);
    // Before kick-off (game clock standing), at the change, and while playing.
    for (const double t : {6.5, 7.0, 8.96, 9.0, 9.04, 10.0, 11.96}) {
        const std::optional<std::size_t> index = alignment.truthIndex(t);
        ASSERT_TRUE(index) << t;
        EXPECT_NEAR(serverTimeOf(game.truth[*index]), t, 0.021) << t;
    }
}

TEST(ClockAlignmentTest, OnlyPerceptionsAtAMessagesMomentHaveOneExactly) {
    const Game game = makeGame();
    const ClockAlignment alignment(game.truth, game.agent);
    // The messages come at 6.00, 6.04, ...: a perception at 6.52 is one, at 6.54 lies between.
    struct Case {
        double time;
        bool atMessage;
    };
    for (const Case& c : {Case{6.52, true}, Case{6.54, false}, Case{8.96, true}, Case{9.02, false},
                          Case{10.0, true}, Case{11.98, false}}) {
        const std::optional<std::size_t> index = alignment.truthIndexAtMessage(c.time);
        ASSERT_EQ(index.has_value(), c.atMessage) << c.time;
        if (index) {
            EXPECT_NEAR(serverTimeOf(game.truth[*index]), c.time, 1e-6) << c.time;
        }
    }
}

TEST(ClockAlignmentTest, MomentsOutsideTheRecordingHaveNoMessage) {
    const Game game = makeGame();
    const ClockAlignment alignment(game.truth, game.agent);
    EXPECT_FALSE(alignment.truthIndex(5.5)) << "before the monitor connected";
    EXPECT_FALSE(alignment.truthIndex(20.0)) << "after the recording";
}

TEST(ClockAlignmentTest, AnInsertedMessageShiftsNothingNearTheAnchors) {
    // The extra message comes before kick-off; the play-mode change and the running clock after it
    // anchor everything from there on.
    const Game game = makeGame(120);
    const ClockAlignment alignment(game.truth, game.agent);
    for (const double t : {8.5, 9.0, 10.0}) {
        const std::optional<std::size_t> index = alignment.truthIndex(t);
        ASSERT_TRUE(index) << t;
        const TruthStamp& stamp = game.truth[*index];
        if (t >= 9.0)
            EXPECT_NEAR(stamp.gameTime, t - 9.0, 0.021) << t;
        else
            EXPECT_EQ(stamp.playMode, "BeforeKickOff") << t;
        // One message later than a game without the extra one, since it came before.
        EXPECT_NEAR(serverTimeOf(stamp) - 0.04, t, 0.021) << t;
    }
}

TEST(ClockAlignmentTest, StreamsWithNothingInCommonAreNotTiedTogether) {
    Game game = makeGame();
    for (TruthStamp& stamp : game.truth) {
        stamp.playMode = "BeforeKickOff";
        stamp.gameTime = 0;
    }
    const ClockAlignment alignment(game.truth, game.agent);
    EXPECT_EQ(alignment.anchors(), 0u);
    EXPECT_FALSE(alignment.truthIndex(7.0));
}
