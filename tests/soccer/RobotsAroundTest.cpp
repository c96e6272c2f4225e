// The robots a player knows: those seen and those lost lately, and the glances at one lost close by.

#include <gtest/gtest.h>

#include "soccer/RobotsAround.h"

namespace {

using math::Vector2f;
using math::Vector3f;
using soccer::RobotsAround;

const Vector3f kMe(0, 0, 0.5f);

TEST(RobotsAroundTest, KeepsARobotLostWhereItWasSeen) {
    RobotsAround robots;
    robots.update({{3, Vector3f(0.4f, 0, 0.1f)}}, {{1, kMe}}, 10.0f);
    robots.update({}, {{1, kMe}}, 11.0f);
    ASSERT_EQ(robots.opponents().count(3), 1u);
    EXPECT_EQ(robots.opponents().at(3), Vector3f(0.4f, 0, 0.1f)) << "still down where it was seen";
    robots.update({{3, Vector3f(1.4f, 0, 0.5f)}}, {{1, kMe}}, 12.0f);
    EXPECT_EQ(robots.opponents().at(3), Vector3f(1.4f, 0, 0.5f)) << "seen again: where it is now";
}

TEST(RobotsAroundTest, GlancesAtARobotLostCloseByForAWhileAndNotTooOften) {
    // Opponent 3 seen 0.5 m to the left at 10 s, then lost; team-mate 2 lost 1 m away.
    RobotsAround robots;
    robots.update({{3, Vector3f(0, 0.5f, 0.5f)}}, {{1, kMe}, {2, Vector3f(-1, 0, 0.5f)}}, 10.0f);
    const float start = 10.0f + RobotsAround::kLostFor;
    const struct {
        const char* what;
        float now;
        bool glance;
    } cases[] = {
        {"just lost", 10.06f, false},
        {"lost long enough: the glance begins", start, true},
        {"the glance goes on", start + RobotsAround::kGlanceTime - 0.06f, true},
        {"the glance has ended", start + RobotsAround::kGlanceTime, false},
        {"not yet the next", start + RobotsAround::kGlanceEvery - 0.06f, false},
        {"the next glance", start + RobotsAround::kGlanceEvery, true},
    };
    for (const auto& c : cases) {
        robots.update({}, {{1, kMe}}, c.now);
        const auto at = robots.glanceTarget(kMe, c.now);
        ASSERT_EQ(at.has_value(), c.glance) << c.what;
        if (at) {
            EXPECT_EQ(*at, Vector2f(0, 0.5f)) << c.what;
        }
    }
    // Seen again, the robot ends the glance; one lost beyond the range gets none.
    const float later = start + RobotsAround::kGlanceEvery + 0.06f;
    robots.update({{3, Vector3f(0, 0.5f, 0.1f)}}, {{1, kMe}}, later);
    EXPECT_FALSE(robots.glanceTarget(kMe, later).has_value());
    RobotsAround far;
    far.update({{3, Vector3f(0, RobotsAround::kGlanceRange + 0.05f, 0.5f)}}, {{1, kMe}}, 10.0f);
    far.update({}, {{1, kMe}}, 11.0f);
    EXPECT_FALSE(far.glanceTarget(kMe, 11.0f).has_value());
}

}  // namespace
