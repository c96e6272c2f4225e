#include "robot/humanoid/NaoLegTriangle.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using robot::humanoid::NaoLegTriangle;
using Vector3f = NaoLegTriangle::Vector3f;

namespace {

// Lengths of the size of a Nao's leg, metres.
constexpr float kThigh = 0.12f;
constexpr float kShank = 0.1f;

}  // namespace

TEST(NaoLegTriangleTest, AngleRulesClampWhatNoTriangleCanHave) {
    struct Case {
        float value;
        float inner;  // innerAngle of value as a cosine
        float sine;   // sineAngle of value as a sine
    };
    const Case cases[] = {
        {1, 0, 90},       {1.5f, 0, 90},     {-1, 180, -90}, {-7, 180, -90},
        {0, 90, 0},       {0.5f, 60, 30},    {-0.5f, 120, -30},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NaoLegTriangle::innerAngle(c.value), c.inner, 1e-4f) << c.value;
        EXPECT_NEAR(NaoLegTriangle::sineAngle(c.value), c.sine, 1e-4f) << c.value;
    }
}

TEST(NaoLegTriangleTest, KneeIsStraightBeyondReachAndFoldedInsideTheLengthsDifference) {
    struct Case {
        const char* what;
        float length;  // hip to ankle
        float innerKnee;
        float knee;
    };
    const Case cases[] = {
        {"beyond reach: straight", 1.5f * (kThigh + kShank), 180, NaoLegTriangle::STRAIGHT_KNEE_DEG},
        {"at the lengths' difference: folded", kThigh - kShank, 0, -177.614f},
        {"inside the lengths' difference: folded", 0.5f * (kThigh - kShank), 0, -177.614f},
        {"thigh and shank at a right angle", std::hypot(kThigh, kShank), 90, 2.386f - 90},
    };
    for (const Case& c : cases) {
        const auto triangle = NaoLegTriangle::make(Vector3f(0, 0, c.length), kThigh, kShank);
        ASSERT_TRUE(triangle) << c.what;
        EXPECT_NEAR(triangle->length(), c.length, 1e-6f) << c.what;
        EXPECT_NEAR(triangle->innerKnee(), c.innerKnee, 1e-2f) << c.what;
        EXPECT_NEAR(triangle->kneeAngle(), c.knee, 1e-2f) << c.what;
    }
}

TEST(NaoLegTriangleTest, AnkleRollFoldsIntoPlusMinusNinety) {
    struct Case {
        float roll;  // -atan2Deg(x, z) of the hip
        float folded;
    };
    const Case cases[] = {{100, -80}, {-135, 45}, {90, 90}, {-90, -90}, {30, 30}, {180, 0}, {-170, 10}};
    for (const Case& c : cases) {
        // A hip 0.2 m from the ankle in the x-z plane, where -atan2(x, z) is the roll, and a
        // little forward.
        const float r = c.roll * static_cast<float>(M_PI / 180);
        const Vector3f hip(-0.2f * std::sin(r), 0.03f, 0.2f * std::cos(r));
        const auto triangle = NaoLegTriangle::make(hip, kThigh, kShank);
        ASSERT_TRUE(triangle) << c.roll;
        EXPECT_NEAR(triangle->ankleRoll(), c.folded, 1e-3f) << c.roll;
    }
    // A hip straight ahead of the ankle has no side: no roll.
    const auto ahead = NaoLegTriangle::make(Vector3f(0.00005f, 0.2f, -0.00005f), kThigh, kShank);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->ankleRoll(), 0);
}

TEST(NaoLegTriangleTest, AnklePitchIsTheHipsElevationPlusTheTrianglesAngleAtTheAnkle) {
    struct Case {
        const char* what;
        Vector3f hip;
        float thigh, shank;
        float pitch;
    };
    const Case cases[] = {
        // thigh = shank = length: the triangle's angles are all 60 degrees
        {"equilateral, hip straight above", Vector3f(0, 0, 0.1f), 0.1f, 0.1f, 60},
        {"straight leg, hip above and ahead", Vector3f(0, 0.3f, 0.3f), kThigh, kShank, 45},
        {"straight leg, hip below and ahead", Vector3f(0, 0.1f, -0.3f), kThigh, kShank, 161.565f},
        // z = 0 leaves the elevation no side: atan2Deg(y, 0), however far aside the hip is
        {"hip level with the ankle, ahead", Vector3f(0.3f, 0.1f, 0), kThigh, kShank, 90},
        {"hip level with the ankle, behind", Vector3f(0.3f, -0.1f, 0), kThigh, kShank, -90},
        {"hip level with the ankle, aside only", Vector3f(0.3f, 0.00005f, 0), kThigh, kShank, 0},
    };
    for (const Case& c : cases) {
        const auto triangle = NaoLegTriangle::make(c.hip, c.thigh, c.shank);
        ASSERT_TRUE(triangle) << c.what;
        EXPECT_NEAR(triangle->anklePitch(), c.pitch, 1e-2f) << c.what;
    }
}

TEST(NaoLegTriangleTest, NoTriangleWithoutADistanceOrWithoutLengths) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(NaoLegTriangle::make(Vector3f(0, 0, 0), kThigh, kShank));
    EXPECT_FALSE(NaoLegTriangle::make(Vector3f(0, nan, 0.2f), kThigh, kShank));
    EXPECT_FALSE(NaoLegTriangle::make(Vector3f(0, 0, 0.2f), 0, kShank));
    EXPECT_FALSE(NaoLegTriangle::make(Vector3f(0, 0, 0.2f), kThigh, -0.1f));
    EXPECT_FALSE(NaoLegTriangle::make(Vector3f(0, 0, 0.2f), nan, kShank));
}
