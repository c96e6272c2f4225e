/*
 * Checks vector arithmetic together with the degree-based angle helpers. Angles follow atan2,
 * except that a vector with both components below 0.0001 in size counts as having no direction and
 * gives 0. normalizeAngle brings any finite angle into -180 to 180, both ends included.
 */
#include "lib/math/TVector.h"

#include <gtest/gtest.h>

#include "lib/math/Angle.h"

using math::TVector;

TEST(TVectorTest, AngleFollowsAtan2InDegreesWithDeadZone) {
    struct Case {
        float x, y, degrees;
    };
    const Case cases[] = {
        {1, 0, 0},         {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {0, 0, 0}, {0.00009f, -0.00009f, 0},
        {0.00005f, 1, 90}, {1, 1, 45},
    };
    for (const Case& c : cases) {
        // (0.00005, 1) has only one tiny component, so it keeps its true angle of about 89.997,
        // which the tolerance of 0.01 accepts as 90.
        EXPECT_NEAR((TVector<float, 2>(c.x, c.y).angle()), c.degrees, 0.01) << c.x << ", " << c.y;
    }
}

TEST(TVectorTest, ArithmeticIsComponentwise) {
    const TVector<float, 3> a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, (TVector<float, 3>(5, -3, 9)));
    EXPECT_EQ(a - b, (TVector<float, 3>(-3, 7, -3)));
    EXPECT_EQ(a * 2.0f, (TVector<float, 3>(2, 4, 6)));
    EXPECT_EQ(b / 2.0f, (TVector<float, 3>(2, -2.5f, 3)));
    EXPECT_FLOAT_EQ(a.dot(b), 4 - 10 + 18);
    EXPECT_FLOAT_EQ((TVector<float, 2>(3, 4).length()), 5);
    EXPECT_FLOAT_EQ((TVector<float, 3>(2, 3, 6).length()), 7);
}

TEST(TVectorTest, CrossProductIsRightHanded) {
    const TVector<float, 3> x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(math::cross(x, y), z);
    EXPECT_EQ(math::cross(y, z), x);
    EXPECT_EQ(math::cross(z, x), y);
    // Swapping the operands flips the sign of the cross product.
    EXPECT_EQ(math::cross(y, x), -z);
}

TEST(AngleTest, DegreeTrigonometry) {
    EXPECT_NEAR(math::cosDeg(60.0f), 0.5f, 1e-6);
    EXPECT_NEAR(math::sinDeg(30.0f), 0.5f, 1e-6);
    EXPECT_EQ(math::atan2Deg(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(math::atan2Deg(1.0f, 1.0f), 45.0f);
    // Near zero: both components must be below the threshold for the dead zone.
    EXPECT_EQ(math::atan2Deg(0.00009f, 0.00009f), 0.0f);
    EXPECT_NEAR(math::atan2Deg(0.0002f, 0.0f), 90.0f, 1e-4);
    // Only x is below the threshold, so the angle is worked out in full and not snapped to -90:
    // atan(0.00001 / 0.0002) is about 2.86 degrees short of it.
    EXPECT_NEAR(math::atan2Deg(-0.0002f, 0.00001f), -87.14f, 0.01);
}

TEST(AngleTest, NormalizeAngleEndsWithinHalfTurnWithoutLooping) {
    struct Case {
        float in, out;
    };
    // A half turn keeps the sign of the input. std::remainder alone would turn 540 into -180,
    // because 1.5 turns round to the even 2. At 3.4e38 subtracting 360 does not change a float, so
    // a subtracting loop would never end.
    const Case cases[] = {{0, 0},
                          {180, 180},
                          {-180, -180},
                          {190, -170},
                          {-190, 170},
                          {720, 0},
                          {540, 180},
                          {-540, -180},
                          {900, 180},
                          {1e9f, std::remainder(1e9f, 360.0f)},
                          {3.4e38f, std::remainder(3.4e38f, 360.0f)}};
    for (const Case& c : cases) {
        const float r = math::normalizeAngle(c.in);
        EXPECT_FLOAT_EQ(r, c.out) << c.in;
        EXPECT_LE(std::fabs(r), 180.0f);
    }
    // Infinity has no remainder, so the result is NaN; callers must expect it.
    EXPECT_TRUE(std::isnan(math::normalizeAngle(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(math::normalizeAngle(std::numeric_limits<float>::quiet_NaN())));
}
