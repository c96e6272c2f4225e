/*
 * Checks how a Voronoi cell is carved out of a box. A cell starts as a rectangle around an inner
 * point, and each cutByLine keeps the part on that point's side, changing the cell in place.
 * Cutting by the bisector towards every other player leaves the region nearest to the cell's own
 * player. The tests compare exact edge lists for single cuts, then areas and centroids for whole
 * cells, and last check scattered layouts against a sampled area.
 */
#include "lib/math/TVoronoi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using Line = math::TLine2<float>;
using Point = math::TVector<float, 2>;
using Voronoi = math::TVoronoi<float>;

namespace {

using Edge = std::pair<Point, Point>;

// Copies the end points in stored order, which the comparisons below rely on.
std::vector<Edge> edgesOf(const Voronoi& cell) {
    std::vector<Edge> edges;
    for (const math::TSegment2<float>& e : cell.edges())
        edges.emplace_back(e.p1(), e.p2());
    return edges;
}

std::string describe(const std::vector<Edge>& edges) {
    std::string text;
    for (const Edge& e : edges)
        text += "(" + std::to_string(e.first.x()) + ", " + std::to_string(e.first.y()) + ")->(" +
                std::to_string(e.second.x()) + ", " + std::to_string(e.second.y()) + ") ";
    return text;
}

// Compares edge by edge at the same index, so the starting edge and the direction of travel
// matter, not just the shape. A wrong count ends this helper at once, before the loop could index
// past the shorter list.
void expectEdges(const Voronoi& cell, const std::vector<Edge>& expected, const std::string& name) {
    const std::vector<Edge> actual = edgesOf(cell);
    ASSERT_EQ(actual.size(), expected.size()) << name << ": " << describe(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const bool same = std::fabs(actual[i].first.x() - expected[i].first.x()) < 1e-5f &&
                          std::fabs(actual[i].first.y() - expected[i].first.y()) < 1e-5f &&
                          std::fabs(actual[i].second.x() - expected[i].second.x()) < 1e-5f &&
                          std::fabs(actual[i].second.y() - expected[i].second.y()) < 1e-5f;
        EXPECT_TRUE(same) << name << ", edge " << i << ": " << describe(actual);
    }
}

/** Twice the signed area, from the edges alone (shoelace). */
float doubleArea(const Voronoi& cell) {
    // Positive for counter-clockwise chains: in the square from -1 to 1 each edge adds 2, giving 8
    // for an area of 4.
    float sum = 0;
    for (const math::TSegment2<float>& e : cell.edges())
        sum += e.p1().x() * e.p2().y() - e.p2().x() * e.p1().y();
    return sum;
}

/** The line of points as far from m as from other, as positioning builds it. */
Line bisector(const Point& m, const Point& other) {
    // A point p is on the bisector when d * (p - mid) = 0, and TLine2 wants the y coefficient
    // first. For (0, 0) and (2, 0) this gives Line(0, 2, -2), that is x = 1. The two points must
    // differ, or all coefficients become 0.
    const Point d = other - m;
    const Point mid = (m + other) * 0.5f;
    return Line(d.y(), d.x(), -(d.x() * mid.x() + d.y() * mid.y()));
}

// Starts at the bottom left corner, with the bottom edge first, as the constructor lays out its
// box.
const std::vector<Edge> kSquare = {
    {{-1, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}};

Voronoi square(const Point& inner) {
    return Voronoi(inner, -1, 1, -1, 1);
}

}  // namespace

TEST(TVoronoiTest, BoxIsFourEdgesCounterClockwise) {
    expectEdges(square(Point(0, 0)), kSquare, "box");
}

TEST(TVoronoiTest, CutKeepsTheInnerPointsSide) {
    struct Case {
        const char* name;
        Point inner;
        Line line;
        std::vector<Edge> edges;
    };
    const Line xIsZero(0, 1, 0);
    // Where the line enters and leaves the cell, a closing edge joins the two cuts and takes the
    // place of what was dropped. In the right half it runs from (0, 1) to (0, -1) and comes last;
    // in the left half it sits second. Lines that miss the box or only touch it leave the edges as
    // they were.
    const Case cases[] = {
        {"right half",
         {0.5f, 0},
         xIsZero,
         {{{0, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, -1}}}},
        {"left half",
         {-0.5f, 0},
         xIsZero,
         {{{-1, -1}, {0, -1}}, {{0, -1}, {0, 1}}, {{0, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}}},
        {"line misses", {0, 0}, Line(0, 1, -5), kSquare},
        {"line along an edge", {0, 0}, Line(0, 1, -1), kSquare},
        {"line touches a corner", {0, 0}, Line(1, 1, -2), kSquare},
        // y = 1 - 2x runs through the corner (1, -1) and on through the top edge at (0, 1):
        // the cut must happen at both, not stop at the corner.
        {"through a corner and an edge, corner kept",
         {-0.5f, 0},
         Line(1, 2, -1),
         {{{-1, -1}, {1, -1}}, {{1, -1}, {0, 1}}, {{0, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}}},
        {"through a corner and an edge, corner's far side kept",
         {0.9f, 0.9f},
         Line(1, 2, -1),
         {{{1, -1}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {1, -1}}}},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh cell, since a cut can't be undone.
        Voronoi cell = square(c.inner);
        testing::internal::CaptureStderr();
        cell.cutByLine(c.line);
        // An ordinary cut, even one that changes nothing, must stay silent.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        expectEdges(cell, c.edges, c.name);
    }
}

TEST(TVoronoiTest, InnerPointOnTheLineLeavesCellWithMessage) {
    Voronoi cell = square(Point(0, 0.3f));
    testing::internal::CaptureStderr();
    // With the inner point at x = 0 on the line x = 0, neither side can be called the inner one,
    // so the cell stays whole.
    cell.cutByLine(Line(0, 1, 0));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("cutByLine"), std::string::npos) << message;
    EXPECT_NE(message.find("the line can not though the inner point!\n"), std::string::npos) << message;
    expectEdges(cell, kSquare, "unchanged");
}

TEST(TVoronoiTest, EdgeParallelToTheLineIsNotTakenForACrossing) {
    // The diagonal edge's box holds the origin, where parallel lines were once said to cross.
    Voronoi cell;
    // A default-constructed cell gets its inner point and edges by hand; the inner point decides
    // which side the cut keeps.
    cell.setInnerPoint(Point(-0.9f, 0.9f));
    cell.edges() = {math::TSegment2<float>(Point(-1, -1), Point(1, 1)),
                    math::TSegment2<float>(Point(1, 1), Point(-1, 1)),
                    math::TSegment2<float>(Point(-1, 1), Point(-1, -1))};
    // The line meets the top edge at (0, 1) and the left edge at (-1, 0). The inner point has y -
    // x = 1.8, more than 1, so the small corner is kept.
    cell.cutByLine(Line(1, -1, -1));  // y = x + 1, parallel to the diagonal
    expectEdges(cell, {{{0, 1}, {-1, 1}}, {{-1, 1}, {-1, 0}}, {{-1, 0}, {0, 1}}}, "corner triangle");
}

TEST(TVoronoiTest, PlayerCellsAreTheIntersectionOfTheirSides) {
    struct Case {
        const char* name;
        Point player;
        std::vector<Point> others;
        float area;
        Point centroid;
    };
    // In the first row x <= 1 leaves 6 * 10 = 60, and y = x + 4 takes off a triangle of 6 * 6 / 2
    // = 18, leaving 42. The centroid follows as (60 * (-2, 0) - 18 * (-3, 3)) / 42. In the grid
    // the four near bisectors leave a 2 by 2 square.
    const Case cases[] = {
        // Bisectors x = 1 and y = x + 4; the second runs exactly through the corner (1, 5) of the first cut.
        {"cut through a corner", {0, 0}, {{2, 0}, {-4, 4}}, 42, {-66.0f / 42, -54.0f / 42}},
        // Eight neighbours on a grid: the diagonal bisectors touch the square's corners.
        {"grid", {0, 0}, {{2, 0}, {0, 2}, {2, 2}, {-2, 0}, {0, -2}, {-2, -2}, {2, -2}, {-2, 2}}, 4, {0, 0}},
    };
    for (const Case& c : cases) {
        Voronoi cell(c.player, -5, 5, -5, 5);
        for (const Point& other : c.others)
            cell.cutByLine(bisector(c.player, other));
        EXPECT_NEAR(doubleArea(cell) / 2, c.area, 1e-4) << c.name << ": " << describe(edgesOf(cell));
        const Point centroid = cell.calCentroid();
        EXPECT_NEAR(centroid.x(), c.centroid.x(), 1e-4) << c.name;
        EXPECT_NEAR(centroid.y(), c.centroid.y(), 1e-4) << c.name;
    }
}

TEST(TVoronoiTest, CellsOfScatteredPlayersMatchSampledArea) {
    // Fixed pseudo-random team layouts; every cell must stay a closed chain whose area is the
    // share of the box nearer to its player than to every other player.
    std::uint32_t state = 12345;
    const auto next = [&state](float lo, float hi) {
        // The unsigned arithmetic wraps at 32 bits by design. The upper 24 bits, which a float
        // holds exactly, then become a fraction from 0 to just below 1.
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int layout = 0; layout < 20; ++layout) {
        std::vector<Point> players;
        // Rounding to halves makes shared positions and cuts through existing corners more likely
        // than free coordinates would.
        for (int i = 0; i < 10; ++i)
            players.emplace_back(std::round(next(-9, 9) * 2) / 2,
                                 std::round(next(-6, 6) * 2) / 2);  // half-metre grid
        const Point& player = players.front();
        Voronoi cell(player, -10, 10, -7, 7);
        // Another player on the very same spot has no bisector, so it is skipped and does not
        // shrink the cell.
        for (std::size_t i = 1; i < players.size(); ++i)
            if (players[i] != player)
                cell.cutByLine(bisector(player, players[i]));

        const auto& edges = cell.edges();
        ASSERT_GE(edges.size(), 3u) << "layout " << layout;
        for (auto e = edges.begin(); e != edges.end(); ++e) {
            // After the last edge comes the first again. The end points are compared without
            // tolerance, so neighbouring edges must share identical coordinates.
            const auto following = std::next(e) == edges.end() ? edges.begin() : std::next(e);
            EXPECT_EQ(e->p2(), following->p1()) << "layout " << layout << ": " << describe(edgesOf(cell));
        }

        int nearer = 0;
        const int steps = 400;
        for (int ix = 0; ix < steps; ++ix) {
            for (int iy = 0; iy < steps; ++iy) {
                // Samples the middle of each of the 400 by 400 tiles, each 0.05 by 0.035 in size.
                const Point p(-10 + 20.0f * (ix + 0.5f) / steps, -7 + 14.0f * (iy + 0.5f) / steps);
                bool closest = true;
                // The list includes the player itself, which never fails the test, and ties count
                // as nearest, so players on the same spot do not empty the cell.
                for (const Point& other : players)
                    closest = closest && (p - player).squareLength() <= (p - other).squareLength();
                nearer += closest ? 1 : 0;
            }
        }
        const float sampled = 20.0f * 14.0f * nearer / (steps * steps);
        // The tolerance is 2 percent of the whole box, 5.6 in area, to allow for sampling along
        // slanted borders.
        EXPECT_NEAR(std::fabs(doubleArea(cell)) / 2, sampled, 0.02f * 280) << "layout " << layout;
        EXPECT_TRUE(math::isFinite(cell.calCentroid())) << "layout " << layout;
    }
}
