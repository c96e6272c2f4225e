/*
 * Checks calCentroid on polygons built edge by edge. With a real area the result is the centroid
 * of that area; without one it falls back to the mean of the vertices, and with fewer than three
 * edges it also writes a message to stderr. The polygon does not close itself, so chainThrough
 * supplies the edge from the last vertex back to the first.
 */
#include "lib/math/TConvexPolygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Point = math::TVector<float, 2>;
using Polygon = math::TConvexPolygon<float>;
using Segment = math::TSegment2<float>;

namespace {

/** The closed chain through the vertices, in their order. */
Polygon chainThrough(const std::vector<Point>& vertices) {
    Polygon polygon;
    // The modulo closes the chain: with four vertices, i = 3 joins vertex 3 to vertex 0.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        polygon.edges().emplace_back(vertices[i], vertices[(i + 1) % vertices.size()]);
    return polygon;
}

}  // namespace

TEST(TConvexPolygonTest, CentroidOfArea) {
    struct Case {
        const char* name;
        std::vector<Point> vertices;
        Point centroid;
    };
    // The clockwise square has a negative signed area, which must cancel out of the centroid. The
    // pentagon is really a 4 by 1 rectangle with an extra point on its top side, hence (2, 0.5).
    const Case cases[] = {
        {"square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {0, 0}},
        {"square, clockwise", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, {0, 0}},
        {"triangle", {{0, 0}, {3, 0}, {0, 3}}, {1, 1}},
        // Vertices bunched on one side: the area centroid is not the vertex mean (1.8, 0.6).
        {"pentagon", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {0, 1}}, {2, 0.5f}},
        {"far from the origin", {{100, 100}, {101, 100}, {101, 102}, {100, 102}}, {100.5f, 101}},
    };
    for (const Case& c : cases) {
        const Point centroid = chainThrough(c.vertices).calCentroid();
        EXPECT_NEAR(centroid.x(), c.centroid.x(), 1e-4) << c.name;
        EXPECT_NEAR(centroid.y(), c.centroid.y(), 1e-4) << c.name;
    }
}

TEST(TConvexPolygonTest, PolygonWithoutAreaGivesVertexMeanNotNaN) {
    struct Case {
        const char* name;
        std::vector<Point> vertices;
        Point centroid;
    };
    // The area is 0 here, so dividing by it would give NaN. In the last row the mean of x is (0 +
    // 4 + 2 + 1) / 4 = 1.75.
    const Case cases[] = {
        {"points on one line", {{0, 0}, {1, 1}, {2, 2}}, {1, 1}},
        {"cell cut down to one point", {{3, -2}, {3, -2}, {3, -2}}, {3, -2}},
        {"back and forth on one line", {{0, 5}, {4, 5}, {2, 5}, {1, 5}}, {1.75f, 5}},
    };
    for (const Case& c : cases) {
        const Point centroid = chainThrough(c.vertices).calCentroid();
        EXPECT_TRUE(math::isFinite(centroid)) << c.name;
        EXPECT_NEAR(centroid.x(), c.centroid.x(), 1e-5) << c.name;
        EXPECT_NEAR(centroid.y(), c.centroid.y(), 1e-5) << c.name;
    }

    // Nearly on one line, far out: the area is rounding noise, the centroid still lies among the points.
    const Point sliver = chainThrough({{1000, 1000}, {1001, 1001.0001f}, {1002, 1002}}).calCentroid();
    EXPECT_TRUE(math::isFinite(sliver));
    // The wide tolerance asks only that x stays within the points' own range, 1000 to 1002.
    EXPECT_NEAR(sliver.x(), 1001, 1.0);
    EXPECT_NEAR(sliver.y(), 1001, 1.0);
}

TEST(TConvexPolygonTest, FewerThanThreeEdgesReportSizeError) {
    Polygon two;
    two.edges().emplace_back(Point(1, 2), Point(3, 4));
    two.edges().emplace_back(Point(3, 4), Point(1, 2));
    testing::internal::CaptureStderr();
    // Two edges give the start of the first, (1, 2), not the mean (2, 3); no edges give the
    // origin.
    EXPECT_EQ(two.calCentroid(), Point(1, 2));
    EXPECT_EQ(Polygon().calCentroid(), Point(0, 0));
    const std::string messages = testing::internal::GetCapturedStderr();
    const std::string::size_type first = messages.find("calCentroid");
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_NE(messages.find("size error\n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("calCentroid", first + 1), std::string::npos)
        << "one message per call: " << messages;
}
