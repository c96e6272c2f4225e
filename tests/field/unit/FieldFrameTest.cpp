/*
 * Checks the turn from a team's own frame into the field frame, and the distance and heading
 * helpers that compare two poses.
 */
#include "field/lib/FieldFrame.h"

#include <gtest/gtest.h>

using field::Side;
using field::Vec3;

TEST(FieldFrameTest, TheRightTeamsFrameIsTheFieldTurnedHalfATurn) {
    const struct {
        Side side;
        Vec3 own;
        double ownHeading;
        Vec3 field;
        double fieldHeading;
    } cases[] = {
        {Side::Left, Vec3(-6, 1, 0.5), 10, Vec3(-6, 1, 0.5), 10},
        {Side::Right, Vec3(-6, 1, 0.5), 10, Vec3(6, -1, 0.5), -170},
        {Side::Right, Vec3(-8.5, 0, 0), 0, Vec3(8.5, 0, 0), 180},
        {Side::Right, Vec3(0, 0, 0), -90, Vec3(0, 0, 0), 90},
    };
    // The last row turns -90 into 90, and the one before turns 0 into 180, not -180.
    for (const auto& c : cases) {
        const Vec3 field = field::toFieldFrame(c.side, c.own);
        EXPECT_EQ(field, c.field);
        EXPECT_DOUBLE_EQ(field::headingToFieldFrame(c.side, c.ownHeading), c.fieldHeading);
    }
}

TEST(FieldFrameTest, HeadingDifferencesTakeTheShortWayRound) {
    // Across the seam at 180 degrees the way is 2, not 358.
    EXPECT_DOUBLE_EQ(field::headingDifference(179, -179), 2);
    EXPECT_DOUBLE_EQ(field::headingDifference(-10, 10), 20);
    EXPECT_DOUBLE_EQ(field::headingDifference(0, 180), 180);
    // The height of 5 is left out: sides 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(field::planarDistance(Vec3(0, 0, 5), Vec3(3, 4, 0)), 5);
}
