// The goalkeeper's team strategy: the mode chosen from the opponents' positions and the pass zones
// scored by mode, players and ball.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "SoccerTestSupport.h"
#include "soccer/PassZoneStrategy.h"

namespace {

using configuration::Formation;
using math::Vector3f;
using soccer::PassZoneStrategy;
using soccertest::MarkerPlayer;

// The world model is one object shared by all tests, and PassZoneStrategy works from it while it
// is being constructed. Each test therefore sets players, ball and mode first and builds the
// strategy last; a later change to the world needs a new strategy object.
class PassZoneStrategyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mClock.at(10.0f);
        wm().mOpponents.clear();
        wm().mTeammates.clear();
        wm().mBallPos = Vector3f(0, 0, 0.042f);
        wm().mFormationType = Formation::FT_HOME;
    }
    static core::WorldModel& wm() { return core::WorldModel::GetSingleton(); }
    // Numbers the opponents from 1 and adds them without clearing. A shorter list would leave the
    // higher numbers of a longer one in place, so callers that go through several lists clear the
    // map before each.
    static void opponentsAt(const std::vector<float>& xs) {
        unsigned n = 1;
        for (const float x : xs)
            wm().mOpponents[n++] = Vector3f(x, 0, 0);
    }
    testsupport::MotionClock mClock;
};

// The cases stand on both sides of each count that tips the mode: three or four in their half, two
// or three deep in ours, four or five at their goal. Opponents at x = 7 are also in their half,
// which is why four of them still give FT_HOME.
TEST_F(PassZoneStrategyTest, TheModeFollowsWhereTheOpponentsStand) {
    const struct {
        const char* what;
        std::vector<float> xs;
        Formation::FormationType mode;
    } cases[] = {
        {"nobody known", {}, Formation::FT_ATTACK},
        {"four in their half", {1, 1, 1, 1}, Formation::FT_HOME},
        {"three in their half", {1, 1, 1}, Formation::FT_ATTACK},
        {"four in their half, three deep in ours", {1, 1, 1, 1, -3, -3, -3}, Formation::FT_ATTACK},
        {"four in their half, two deep in ours", {1, 1, 1, 1, -3, -3}, Formation::FT_HOME},
        {"five at their goal", {7, 7, 7, 7, 7}, Formation::FT_DEFEND},
        {"four at their goal", {7, 7, 7, 7}, Formation::FT_HOME},
    };
    MarkerPlayer player;
    for (const auto& c : cases) {
        wm().mOpponents.clear();
        opponentsAt(c.xs);
        EXPECT_EQ(player.chooseFormation(), c.mode) << c.what;
    }
}

TEST_F(PassZoneStrategyTest, WithoutPlayersTheFirstBestZoneNearTheBallWins) {
    // The mode is a plain int so that the table can also hold 5, 2 and -1. Zones are 2 m wide, so
    // a ball at x = 0 is in column (0 + 9) / 2 = 4, and three columns to each side make the window
    // 1..7. At x = -8 the column is 0 and the window is cut to 0..3; there the best scores tie and
    // (0, 0) wins as the first.
    const struct {
        int mode;
        Vector3f ball;
        int bestI, bestJ;
    } cases[] = {
        {Formation::FT_HOME, {0, 0, 0}, 5, 0},      // window columns 1..7: the first 2 is (5, 0)
        {Formation::FT_ATTACK, {0, 0, 0}, 7, 1},    // the first 5 of column 7
        {Formation::FT_DEFEND, {0, 0, 0}, 3, 0},    // the first 7 is at the bottom of column 3
        {5, {0, 0, 0}, 3, 0},                       // 5 scores as defend
        {2, {0, 0, 0}, 7, 1},                       // 2 scores as attack
        {-1, {0, 0, 0}, 5, 0},                      // anything else as home
        {Formation::FT_HOME, {-8, 0, 0}, 0, 0},     // window columns 0..3: all -6 but the -96s
        {Formation::FT_ATTACK, {8.5f, 5.5f, 0}, 7, 2},  // window columns 5..8, rows 2..5
    };
    for (const auto& c : cases) {
        wm().mFormationType = static_cast<Formation::FormationType>(c.mode);
        wm().mBallPos = c.ball;
        const PassZoneStrategy zones;
        EXPECT_EQ(zones.bestI, c.bestI) << "mode " << c.mode << " ball x " << c.ball.x();
        EXPECT_EQ(zones.bestJ, c.bestJ) << "mode " << c.mode << " ball x " << c.ball.x();
    }
}

TEST_F(PassZoneStrategyTest, APlayerChangesItsZoneByThreeAndItsNeighboursByOneWithinTheGrid) {
    wm().mOpponents[3] = Vector3f(8.5f, 5.5f, 0);  // zone (8, 5), a corner
    wm().mTeammates[2] = Vector3f(0.5f, 0.5f, 0);  // zone (4, 3)
    wm().mFormationType = Formation::FT_HOME;
    const PassZoneStrategy zones;
    // The copy keeps the mode, and refilling it with the default scores leaves out the players.
    // The difference between the two grids is then what the players alone changed.
    PassZoneStrategy base = zones;
    base.ZoneDefaultInit();
    for (int i = 0; i < PassZoneStrategy::kColumns; ++i) {
        for (int j = 0; j < PassZoneStrategy::kRows; ++j) {
            int change = 0;
            // No upper limits are needed, since the grid ends at (8, 5): a corner has just three
            // neighbours. The two players' surroundings do not overlap, so the second condition
            // never overwrites the first.
            if (i >= 7 && j >= 4)
                change = (i == 8 && j == 5) ? -3 : -1;
            if (i >= 3 && i <= 5 && j >= 2 && j <= 4)
                change = (i == 4 && j == 3) ? 3 : 1;
            EXPECT_EQ(zones.cells[i][j].score - base.cells[i][j].score, change) << i << ',' << j;
        }
    }
    EXPECT_EQ(zones.cells[8][5].oppCount, 1);
    EXPECT_EQ(zones.cells[4][3].ourCount, 1);
}

TEST_F(PassZoneStrategyTest, PlayersOffTheGridAreCountedButNotScored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Vector3f pos;
        // A position of -9.5 gives (-9.5 + 9) / 2 = -0.25, which counts as column 0 when cut
        // toward zero, while 9 gives exactly 9, one past the last column. Converting 1e30 or NaN
        // to int is undefined in C++, so such values must be ruled out while still floats.
        int column;  // -1: not on the grid
    } cases[] = {
        {"on the opponent goal line", {9, 0, 0}, -1},
        {"just behind the own goal line", {-9.5f, 0, 0}, 0},
        {"beyond the side line", {0, 6.5f, 0}, -1},
        {"far away", {1e30f, 0, 0}, -1},
        {"not a number", {nan, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        wm().mOpponents.clear();
        wm().mOpponents[7] = c.pos;
        const PassZoneStrategy zones;
        EXPECT_EQ(zones.oppTotal, 1) << c.what;
        int counted = 0;
        for (int i = 0; i < PassZoneStrategy::kColumns; ++i)
            for (int j = 0; j < PassZoneStrategy::kRows; ++j)
                if (zones.cells[i][j].oppCount != 0)
                    counted = i + 1;
        EXPECT_EQ(counted - 1, c.column) << c.what;
    }
}

// With the ball at (-40, 30) a window of three zones around it misses the grid altogether, and NaN
// fails every comparison. Only the range of the result is checked, not which zone is chosen.
TEST_F(PassZoneStrategyTest, ABallWithoutAZoneStillGivesAZoneOfTheGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3f& ball : {Vector3f(nan, nan, 0), Vector3f(inf, -inf, 0), Vector3f(1e9f, 0, 0),
                                 Vector3f(-40, 30, 0)}) {
        wm().mBallPos = ball;
        const PassZoneStrategy zones;
        EXPECT_GE(zones.bestI, 0);
        EXPECT_LT(zones.bestI, PassZoneStrategy::kColumns);
        EXPECT_GE(zones.bestJ, 0);
        EXPECT_LT(zones.bestJ, PassZoneStrategy::kRows);
    }
}

}  // namespace
