/*
 * Checks that a segment keeps its end points, derives the line through them and tells whether it
 * meets another segment. The line has the form a*y + b*x + c = 0, with a = 0 for vertical ones.
 * Meeting means sharing at least one point, so touching ends and overlaps on one line count. Each
 * pair is asked both ways round, since the answer must not depend on which segment is the caller.
 */
#include "lib/math/TSegment2.h"

#include <gtest/gtest.h>

using Point = math::TVector<float, 2>;
using Segment = math::TSegment2<float>;

TEST(TSegment2Test, LineThroughEndPointsVerticalBelowThreshold) {
    const Segment slanted(Point(0, 1), Point(2, 5));  // y = 2x + 1
    EXPECT_EQ(slanted.a(), 1);
    EXPECT_FLOAT_EQ(slanted.b(), -2);
    EXPECT_FLOAT_EQ(slanted.c(), -1);
    EXPECT_EQ(slanted.p1(), Point(0, 1));
    EXPECT_EQ(slanted.p2(), Point(2, 5));

    // The ends differ by 0.00005 in x, so the slope would be 40000; the line becomes x = 1.00005
    // instead, with c = -x taken from the second point.
    const Segment steep(Point(1, 0), Point(1.00005f, 2));  // closer than 0.0001 in x: vertical at p2
    EXPECT_EQ(steep.a(), 0);
    EXPECT_EQ(steep.b(), 1);
    EXPECT_FLOAT_EQ(steep.c(), -1.00005f);
}

TEST(TSegment2Test, SegmentsIntersectWhenTheyShareAPoint) {
    struct Case {
        const char* name;
        Segment s, r;
        bool sr, rs;  // s.isIntersect(r), r.isIntersect(s)
    };
    // Pairs on one line have no single crossing point, so their extents decide: end to end they
    // share (1, 1) and meet, while -3..-2 and 2..3 leave a gap. In the row beyond an end, the
    // lines cross at (2, 0), but the first segment stops at x = 1.
    const Case cases[] = {
        {"crossing", Segment(Point(0, 0), Point(2, 0)), Segment(Point(1, -1), Point(1, 1)), true, true},
        {"end on the other", Segment(Point(0, 0), Point(2, 0)), Segment(Point(1, 0), Point(1, 1)), true,
         true},
        {"lines cross beyond an end", Segment(Point(0, 0), Point(1, 0)), Segment(Point(2, -1), Point(2, 1)),
         false, false},
        {"same segment through the origin", Segment(Point(-1, 0), Point(1, 0)),
         Segment(Point(-1, 0), Point(1, 0)), true, true},
        {"same segment away from the origin", Segment(Point(-1, 1), Point(1, 1)),
         Segment(Point(-1, 1), Point(1, 1)), true, true},
        {"overlapping on one line", Segment(Point(-1, 1), Point(1, 1)), Segment(Point(0, 1), Point(2, 1)),
         true, true},
        {"overlapping, running opposite ways", Segment(Point(0, 0), Point(2, 0)),
         Segment(Point(3, 0), Point(1, 0)), true, true},
        {"end to end on one line", Segment(Point(0, 1), Point(1, 1)), Segment(Point(1, 1), Point(2, 1)), true,
         true},
        {"apart on one line", Segment(Point(-3, 1), Point(-2, 1)), Segment(Point(2, 1), Point(3, 1)), false,
         false},
        {"overlapping on one vertical line", Segment(Point(1, 0), Point(1, 2)),
         Segment(Point(1, 1), Point(1, 3)), true, true},
        {"parallel vertical", Segment(Point(0, -1), Point(0, 1)), Segment(Point(0.5f, -1), Point(0.5f, 1)),
         false, false},
        {"parallel, running opposite ways", Segment(Point(0, 0), Point(2, 0)),
         Segment(Point(2, 1), Point(0, 1)), false, false},
        // Parallel lines have no crossing point: the origin, which lies in the box of the
        // first and on the second, must not count as one.
        {"parallel, the origin in both", Segment(Point(-1, 0), Point(1, 2)),
         Segment(Point(-1, -1), Point(1, 1)), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.isIntersect(c.r), c.sr) << c.name;
        EXPECT_EQ(c.r.isIntersect(c.s), c.rs) << c.name;
    }
}
