#include "core/worldmodel/RestingFix.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

using core::RestingFix;
using Vector2d = RestingFix::Vector2d;
using Matrix2d = RestingFix::Matrix2d;

namespace {

/** The information matrix of a fix with these standard deviations along x and y, m. */
Matrix2d information(double sx, double sy) {
    Matrix2d m;
    m(0, 0) = 1.0 / (sx * sx);
    m(1, 1) = 1.0 / (sy * sy);
    return m;
}

}  // namespace

TEST(RestingFixTest, EachFixCountsAlongTheAxisItFixesWell) {
    // One fix from flags straight ahead (x good, y poor), one from flags to the side (the other
    // way round): the average takes x from the first and y from the second.
    RestingFix rest;
    EXPECT_EQ(rest.add(Vector2d(1.00, 2.10), information(0.01, 0.10)), Vector2d(1.00, 2.10));
    const Vector2d average = rest.add(Vector2d(1.10, 2.00), information(0.10, 0.01));
    EXPECT_NEAR(average.x(), 1.001, 1e-3);
    EXPECT_NEAR(average.y(), 2.001, 1e-3);
    EXPECT_EQ(rest.fixes(), 2);
}

TEST(RestingFixTest, FixesOfOnePlaceAverageTheirNoiseAway) {
    // Fixes 4 cm either side of the place in turn, as the noise of far flags has them.
    RestingFix rest;
    Vector2d average;
    for (int i = 0; i < 40; ++i)
        average = rest.add(Vector2d(-8.5, i % 2 == 0 ? 0.04 : -0.04), information(0.01, 0.04));
    EXPECT_NEAR(average.x(), -8.5, 1e-9);
    EXPECT_LT(std::fabs(average.y()), 0.01);
}

TEST(RestingFixTest, OneFixBeyondItsNoiseIsLeftOutASecondStartsAgain) {
    struct Case {
        const char* what;
        Vector2d fix;
        bool beyond;
    };
    // The average of 20 fixes at the origin, each good to 4 cm; the next fixes 4 cm good as well.
    const Case cases[] = {
        {"within its noise", {0.0, 0.08}, false},
        {"0.3 m away", {0.0, 0.3}, true},
        {"diagonally 0.25 m away", {0.18, 0.18}, true},
    };
    for (const Case& c : cases) {
        RestingFix rest;
        for (int i = 0; i < 20; ++i)
            rest.add(Vector2d(), information(0.04, 0.04));
        const Vector2d first = rest.add(c.fix, information(0.04, 0.04));
        if (!c.beyond) {
            EXPECT_LT(first.length(), 0.02) << c.what;
            EXPECT_EQ(rest.fixes(), 21) << c.what;
            continue;
        }
        // Once is the noise's outlier: the average stands.
        EXPECT_LT(first.length(), 1e-9) << c.what;
        EXPECT_EQ(rest.fixes(), 20) << c.what;
        // Twice in a row the robot is elsewhere.
        const Vector2d second = rest.add(c.fix, information(0.04, 0.04));
        EXPECT_EQ(second, c.fix) << c.what;
        EXPECT_EQ(rest.fixes(), 1) << c.what;
    }
}

TEST(RestingFixTest, AnOutlierBetweenGoodFixesChangesNothing) {
    RestingFix rest;
    for (int i = 0; i < 20; ++i)
        rest.add(Vector2d(), information(0.04, 0.04));
    rest.add(Vector2d(0.0, 0.3), information(0.04, 0.04));
    const Vector2d after = rest.add(Vector2d(0.0, 0.01), information(0.04, 0.04));
    EXPECT_EQ(rest.fixes(), 21);
    EXPECT_LT(after.length(), 0.002);
    // The next fix beyond the noise is once more left out, not counted as the second of a row.
    EXPECT_LT(rest.add(Vector2d(0.0, -0.3), information(0.04, 0.04)).length(), 0.002);
}

TEST(RestingFixTest, OlderFixesFadeSoTheAverageFollowsASlowDrift) {
    // A drift of 2 mm a fix, too little for the gate: the average lags by the fading's memory
    // (0.9 / 0.1 = 9 fixes) times the drift, and no more.
    RestingFix rest;
    Vector2d average;
    for (int i = 0; i < 100; ++i)
        average = rest.add(Vector2d(0.002 * i, 0.0), information(0.02, 0.02));
    EXPECT_EQ(rest.fixes(), 100);
    EXPECT_NEAR(average.x(), 0.002 * (99 - 9), 0.002);
}

TEST(RestingFixTest, InformationThatFixesNothingGivesTheFixAloneAndKeepsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Matrix2d rankOne;  // flags all in one direction: nothing across it
    rankOne(0, 0) = 100.0;
    Matrix2d notANumber = information(0.01, 0.01);
    notANumber(1, 1) = nan;
    struct Case {
        const char* what;
        Vector2d fix;
        Matrix2d information;
    };
    const Case cases[] = {
        {"no flags", {1.0, 1.0}, Matrix2d()},
        {"one direction", {1.0, 1.0}, rankOne},
        {"not a number", {1.0, 1.0}, notANumber},
        {"a fix that is no number", {nan, 1.0}, information(0.01, 0.01)},
    };
    for (const Case& c : cases) {
        RestingFix rest;
        rest.add(Vector2d(1.0, 1.0), information(0.01, 0.01));
        const Vector2d result = rest.add(c.fix, c.information);
        EXPECT_EQ(result.y(), c.fix.y()) << c.what;
        EXPECT_TRUE(rest.empty()) << c.what;
        EXPECT_FALSE(rest.mean()) << c.what;
    }
}

TEST(RestingFixTest, AShiftMovesTheAverageAndTheGate) {
    // The camera moved 0.3 m over its bearing foot: the fixes before count at the new place, and
    // a fix there is within the gate.
    RestingFix rest;
    for (int i = 0; i < 20; ++i)
        rest.add(Vector2d(), information(0.04, 0.04));
    rest.shift(Vector2d(0.3, -0.1));
    const std::optional<Vector2d> moved = rest.mean();
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->x(), 0.3, 1e-9);
    EXPECT_NEAR(moved->y(), -0.1, 1e-9);
    const Vector2d average = rest.add(Vector2d(0.31, -0.1), information(0.04, 0.04));
    EXPECT_EQ(rest.fixes(), 21);
    EXPECT_NEAR(average.x(), 0.3, 0.005);
}
