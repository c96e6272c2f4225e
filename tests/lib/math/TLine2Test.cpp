/*
 * Checks lines held as a*y + b*x + c = 0, so a belongs to y and b to x. Lines come from a point
 * and a direction in degrees or straight from the three coefficients. Questions without an answer,
 * such as the y of a vertical line, return 0 with a message on stderr, while parallel lines give
 * false or the origin, depending on the overload.
 */
#include "lib/math/TLine2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Line = math::TLine2<float>;
using Point = math::TVector<float, 2>;

TEST(TLine2Test, LineFromPointAndDirection) {
    struct Case {
        float direction;
        float a, b, c;
    };
    // Through (1, 2): horizontal lines have a = 1, b = 0; vertical ones a = 0, b = 1, c = -x.
    const Case cases[] = {
        {0, 1, 0, -2}, {180, 1, 0, -2}, {90, 0, 1, -1}, {-90, 0, 1, -1}, {45, 1, -1, -1},
    };
    for (const Case& c : cases) {
        const Line line(Point(1, 2), c.direction);
        // The a coefficient is compared exactly, as it is either 1 or, for a vertical line, 0. At
        // 45 degrees through (1, 2) the line is y - x - 1 = 0.
        EXPECT_EQ(line.a(), c.a) << c.direction;
        EXPECT_NEAR(line.b(), c.b, 1e-6) << c.direction;
        EXPECT_NEAR(line.c(), c.c, 1e-6) << c.direction;
        EXPECT_NEAR(line.calValue(Point(1, 2)), 0, 1e-6) << c.direction;
    }
    // At 0 degrees the slope is -(0)/1: a negative zero, which the crossing test must cope with.
    EXPECT_TRUE(std::signbit(Line(Point(1, 2), 0).b()));
}

TEST(TLine2Test, CoordinateOnTheLineOrMessageWhenThereIsNone) {
    const Line slanted(1, -2, 1);  // y = 2x - 1
    EXPECT_FLOAT_EQ(slanted.calYGivenX(3), 5);
    EXPECT_FLOAT_EQ(slanted.calXGivenY(5), 3);

    testing::internal::CaptureStderr();
    // The 0 returned could also be a real coordinate, so the message is the only sign of failure.
    EXPECT_EQ(Line(0, 1, -1).calYGivenX(3), 0);  // x = 1 has no single y
    const std::string yMessage = testing::internal::GetCapturedStderr();
    EXPECT_NE(yMessage.find("TLine2.h"), std::string::npos) << yMessage;
    EXPECT_NE(yMessage.find("calYGivenX Cannot calculate Y coordinate: 3\n"), std::string::npos) << yMessage;

    testing::internal::CaptureStderr();
    EXPECT_EQ(Line(1, 0, -2).calXGivenY(2), 0);  // y = 2 has no single x
    const std::string xMessage = testing::internal::GetCapturedStderr();
    // The expected text has no space after the function name and ends in two newlines, unlike the
    // message for y.
    EXPECT_NE(xMessage.find("calXGivenYCannot calculate X coordinate\n\n"), std::string::npos) << xMessage;
}

TEST(TLine2Test, CrossingPointOrOriginForParallelLines) {
    struct Case {
        const char* name;
        Line l1, l2;
        bool crosses;
        Point point;
    };
    // Coefficients may be scaled freely: (2, 4, 6) and (1, 2, 3) are the same line, so parallelism
    // has to be judged by ratio and not by equal coefficients.
    const Case cases[] = {
        {"horizontal and vertical", Line(1, 0, -2), Line(0, 1, -1), true, Point(1, 2)},
        {"vertical and horizontal", Line(0, 1, -1), Line(1, 0, -2), true, Point(1, 2)},
        {"two slanted", Line(1, -1, 0), Line(1, 1, -2), true, Point(1, 1)},
        {"parallel slanted", Line(1, -1, 0), Line(1, -1, -1), false, Point(0, 0)},
        {"parallel vertical", Line(0, 1, -1), Line(0, 1, -3), false, Point(0, 0)},
        {"same line, other scale", Line(2, 4, 6), Line(1, 2, 3), false, Point(0, 0)},
        // Segments running left and right give b = -0 and b = +0: ratios -inf and +inf.
        {"horizontal, slopes of both signed zeros", Line(1, -0.0f, 0), Line(1, 0.0f, -1), false, Point(0, 0)},
    };
    for (const Case& c : cases) {
        Point point(7, 7);
        EXPECT_EQ(c.l1.calIntersection(c.l2, point), c.crosses) << c.name;
        // This overload has no bool, so a caller can't tell parallel lines from a crossing at the
        // origin.
        const Point result = c.l1.calIntersection(c.l2);
        EXPECT_TRUE(math::isFinite(result)) << c.name;
        EXPECT_NEAR(result.x(), c.point.x(), 1e-6) << c.name;
        EXPECT_NEAR(result.y(), c.point.y(), 1e-6) << c.name;
    }
}
