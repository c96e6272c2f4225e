/*
 * Checks PlayerTracker's static queries on hand-written player positions, and its per-vision
 * update on a synthetic camera view. The queries run over tables of cases that take a map from
 * shirt number to position, so a row pins down both the arithmetic and the rule for ties or odd
 * input. For the update, known field points are turned into polar readings by polarFrom, and the
 * tracker has to turn them back into the same points through the same camera pose. The fastest and
 * closest players it stores are then checked against distances worked out by hand.
 */
#include "core/worldmodel/PlayerTracker.h"

#include <list>

#include <gtest/gtest.h>

#include "HandBuiltVision.h"

using core::PlayersState;
using core::PlayerTracker;
using math::Vector2f;
using math::Vector3f;
using perception::Vision;
using PlayerMap = PlayerTracker::PlayerMap;

namespace {

// The ball's height must not enter the running times: a player 2 m away at height 0.5 is expected
// at 2 / 0.4 = 5 s, where the slanted distance would give about 5.13 s.
const Vector3f kBallAtRest(0, 0, 0.042f);
const Vector3f kStill;

/** A convex polygon from its corners in order around it. */
math::TConvexPolygon<float> polygon(std::initializer_list<Vector2f> corners) {
    math::TConvexPolygon<float>::Edges edges;
    const std::vector<Vector2f> points(corners);
    // The modulo closes the outline: with four corners the last edge runs from point 3 to point (3
    // + 1) % 4 = 0. Corners given counter-clockwise, as in the tests below, leave the inside on
    // the left of the edges.
    for (std::size_t i = 0; i < points.size(); ++i)
        edges.emplace_back(points[i], points[(i + 1) % points.size()]);
    return math::TConvexPolygon<float>(edges);
}

}  // namespace

TEST(PlayerTrackerTest, FastestToTheBall) {
    struct Case {
        const char* what;
        PlayerMap players;
        unsigned expected;
        float time;  // -2: left untouched
    };
    // Times are the planar distance over 0.4 m/s. The lying player at 1.8 m needs 4.5 + 2 = 6.5 s
    // and so loses to the standing one at 2 m with 5 s.
    const Case cases[] = {
        {"nobody", {}, 0, -2},
        {"equal times: the lower number", {{7, {2, 0, 0.5f}}, {3, {0, 2, 0.5f}}, {9, {-2, 0, 0.5f}}}, 3, 5},
        {"the nearer one", {{2, {3, 0, 0.5f}}, {5, {0, -2, 0.5f}}}, 5, 5},
        {"a lying player needs 2 s more", {{2, {1.8f, 0, 0.1f}}, {5, {0, -2, 0.5f}}}, 5, 5},
        {"only a lying player", {{4, {2, 0, 0.1f}}}, 4, 7},
    };
    for (const Case& c : cases) {
        // The time starts at -2 for every row, so a value carried over from the row before cannot
        // pass for a result.
        float time = -2;
        EXPECT_EQ(PlayerTracker::calFastestIdToBall(c.players, 0.4f, time, kBallAtRest, kStill), c.expected)
            << c.what;
        EXPECT_NEAR(time, c.time, 1e-4f) << c.what;
    }

    // A player whose time cannot be told (no number as position) comes after all others.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PlayerMap odd = {{1, {nan, 0, 0.5f}}, {6, {4, 0, 0.5f}}};
    // Player 6 needs 4 / 0.4 = 10 s. Starting from 0 shows that the result replaces the caller's
    // value instead of being compared with it.
    float time = 0;
    EXPECT_EQ(PlayerTracker::calFastestIdToBall(odd, 0.4f, time, kBallAtRest, kStill), 6u);
    EXPECT_FLOAT_EQ(time, 10);
}

TEST(PlayerTrackerTest, ClosestToAPosition) {
    float dist = -1;
    EXPECT_EQ(PlayerTracker::calClosestIdToPosition(Vector3f(), PlayerMap(), dist), 0u);
    EXPECT_EQ(dist, -1);
    // Players 8 and 4 are both 3 m from the origin, so the lower number decides. Here height
    // counts, unlike in the times to the ball: from (0, 0, 3) player 6 is only 0.5 m away.
    const PlayerMap players = {{8, {0, 3, 0}}, {4, {3, 0, 0}}, {6, {0, 0, 3.5f}}};
    EXPECT_EQ(PlayerTracker::calClosestIdToPosition(Vector3f(), players, dist), 4u);
    EXPECT_FLOAT_EQ(dist, 3);
    EXPECT_EQ(PlayerTracker::calClosestIdToPosition(Vector3f(0, 0, 3), players, dist), 6u);
    EXPECT_FLOAT_EQ(dist, 0.5f);
}

TEST(PlayerTrackerTest, UpdatePlacesTheSeenPlayersThroughTheCameraPose) {
    const Vector3f camera(-3, 1, 0.54f);
    const math::Matrix3f rotation = cameraRotation(30.0f, -15.0f);
    const Vector3f mate(0, 2, 0.5f), opponentNear(-2, 1.5f, 0.5f), opponentFar(4, -1, 0.45f);
    Vision vision;
    vision.mTeammatePol[3][Vision::pol] = polarFrom(camera, rotation, mate);
    vision.mOpponentPol[9][Vision::pol] = polarFrom(camera, rotation, opponentNear);
    vision.mOpponentPol[2][Vision::pol] = polarFrom(camera, rotation, opponentFar);
    // The bare subscript inserts number 5 with nothing in it; the two opponents expected below
    // show that such an entry gets no position.
    vision.mOpponentPol[5];  // a head list without a polar reading

    PlayersState players;
    players.mOpponents[11] = Vector3f(8, 8, 0.5f);  // from an older vision: gone now
    const Vector3f myPos(-3, 1, 0);
    PlayerTracker::updatePlayers(&vision, rotation, camera, myPos, 1, kBallAtRest, kStill, players);

    ASSERT_EQ(players.mTeammates.size(), 2u);
    // The robot does not see itself: its own number, 1, is entered at exactly the camera position
    // passed in.
    EXPECT_EQ(players.mTeammates.at(1), camera);
    ASSERT_EQ(players.mOpponents.size(), 2u);
    const std::pair<Vector3f, Vector3f> placed[] = {{players.mTeammates.at(3), mate},
                                                    {players.mOpponents.at(9), opponentNear},
                                                    {players.mOpponents.at(2), opponentFar}};
    for (const auto& [actual, expected] : placed)
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4f);
    // The mate is 2 m from the ball, the robot itself about 3.16 m.
    EXPECT_EQ(players.mFastestTeammateId, 3u);
    EXPECT_EQ(players.mFastestOppId, 9u);
    // Opponent 9 is 2.5 m from the ball, which at 0.6 m/s takes about 4.17 s.
    EXPECT_NEAR(players.mOppMinTime, std::hypot(2.0f, 1.5f) / 0.6f, 0.01f);
    EXPECT_EQ(players.mClosestOppId, 9u);
    // Measured in space from myPos on the ground, not from the camera: about 1.22 m rather than
    // 1.12 m.
    EXPECT_NEAR(players.mClosestOppDist, (opponentNear - myPos).length(), 1e-4f);

    // Without a vision everything stays.
    const PlayersState before = players;
    PlayerTracker::updatePlayers(nullptr, rotation, camera, myPos, 1, kBallAtRest, kStill, players);
    EXPECT_EQ(players.mTeammates, before.mTeammates);
    EXPECT_EQ(players.mOpponents, before.mOpponents);
    EXPECT_EQ(players.mClosestOppId, before.mClosestOppId);
}

TEST(PlayerTrackerTest, InField) {
    struct Case {
        Vector2f p;
        float margin;
        bool expected;
    };
    // The bounds are 9 m and 6 m from the centre, widened by the margin to 13 and 10, and a point
    // exactly on a bound is outside.
    const Case cases[] = {
        {{0, 0}, 0, true},
        {{8.99f, -5.99f}, 0, true},
        {{9, 0}, 0, false},
        {{0, -6}, 0, false},
        {{12.9f, 9.9f}, 4, true},
        {{13, 0}, 4, false},
        {{100000, 100000}, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerTracker::isPlayerInField(c.p, c.margin), c.expected) << c.p.x() << ", " << c.p.y();
}

TEST(PlayerTrackerTest, OpponentInsideAnArea) {
    const auto box = polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    // The point (-1, 2) lies within this area's bounding box but beyond its edge from (-1, 0) to
    // (-4, 3), so only a test against the edges themselves gets it right.
    const auto slanted = polygon({{-6, -2}, {-3, -4}, {-1, 0}, {-4, 3}});
    struct Case {
        const char* what;
        math::TConvexPolygon<float> area;
        PlayerMap opponents;
        bool expected;
    };
    // Number 12 stands where number 5 counts as inside, so the number alone rules it out. The
    // point in the two-edge row is on the inner side of both edges, yet an outline that does not
    // close holds nobody.
    const Case cases[] = {
        {"nobody seen", box, {}, false},
        {"inside", box, {{5, {1, 2, 0.5f}}}, true},
        {"on the first edge's middle line", box, {{5, {2, 1, 0.5f}}}, true},
        {"outside beyond the far edge", box, {{5, {2, 4, 0.5f}}}, false},
        {"outside beside", box, {{5, {-1, 2, 0.5f}}, {7, {5, 1, 0.5f}}}, false},
        {"inside a slanted area", slanted, {{2, {-3, 0, 0.5f}}}, true},
        {"outside a slanted area", slanted, {{2, {-1, 2, 0.5f}}}, false},
        {"number 12 is nobody's", box, {{12, {1, 2, 0.5f}}}, false},
        {"two edges hold nobody",
         math::TConvexPolygon<float>({{{0, 0}, {4, 0}}, {{4, 0}, {0, 3}}}),
         {{5, {1, 0.5f, 0.5f}}},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerTracker::isHaveOppInArea(c.area, c.opponents), c.expected) << c.what;
}
