// The direction a walk plans from: over a stride while striding, the present one otherwise.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "task/StrideHeading.h"

namespace {

using math::Vector2f;
using task::StrideHeading;

// A stride counts by its forward part: 0.25 is long enough and 0.1 is not. The cases below add
// that 0.2 backward and 0.14 sideways do not count either.
const Vector2f kStriding(0.02f, 0.25f);
const Vector2f kShort(0, 0.1f);

TEST(StrideHeadingTest, StridingItPlansFromTheMeanOfTheLastTwoPlanningsElseFromThePresent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The mean is taken only if both steps are strides: (12 - 4) / 2 = 4. For 170 and -170 a plain
    // mean would be 0, the opposite direction; the short way round gives 180.
    const struct {
        const char* what;
        float firstDirection;
        Vector2f firstStep;
        float direction;
        Vector2f step;
        float expected;
    } cases[] = {
        {"a stride swinging from +12 to -4 plans from +4", 12, kStriding, -4, kStriding, 4},
        {"the mean goes the short way round +-180", 170, kStriding, -170, kStriding, 180},
        {"the first long step plans from the present", 12, kShort, -4, kStriding, -4},
        {"a short step plans from the present", 12, kStriding, -4, kShort, -4},
        {"a backward step plans from the present", 12, Vector2f(0, -0.2f), -4, Vector2f(0, -0.2f), -4},
        {"a sideways step plans from the present", 12, Vector2f(0.14f, 0), -4, Vector2f(0.14f, 0), -4},
        {"a direction that is not a number is not kept", nan, kStriding, -4, kStriding, -4},
    };
    for (const auto& c : cases) {
        StrideHeading heading;
        heading.update(c.firstDirection, c.firstStep);
        const float planned = heading.update(c.direction, c.step);
        // The remainder brings the difference into -180 to 180, so that -180 is accepted where 180
        // is expected.
        EXPECT_NEAR(std::fabs(std::remainder(planned - c.expected, 360.0f)), 0, 1e-4f) << c.what;
    }
}

TEST(StrideHeadingTest, EachPlanningPairsWithTheOneBeforeItOnly) {
    StrideHeading heading;
    heading.update(10, kStriding);
    EXPECT_NEAR(heading.update(-10, kStriding), 0, 1e-5f);
    // The pair is the raw -10 and 20, giving 5; averaging with the previous result 0 would give
    // 10.
    EXPECT_NEAR(heading.update(20, kStriding), 5, 1e-5f);
    EXPECT_NEAR(heading.update(20, kShort), 20, 1e-5f);
    // The short step before breaks the chain, otherwise 20 and 0 would give 10.
    EXPECT_NEAR(heading.update(0, kStriding), 0, 1e-5f);
}

}  // namespace
