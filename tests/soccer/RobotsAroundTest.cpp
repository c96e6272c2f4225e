// The robots a player knows: those seen and those lost lately, and the glances at one lost close by.

#include <optional>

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

TEST(RobotsAroundTest, GlancesAtRobotsLostCloseByOneAtATimeAndForgetsOneNotFound) {
    // Opponent 3 seen 0.5 m to the left and team-mate 2 0.6 m ahead at 10 s, then both lost;
    // team-mate 4 lost 1 m away.
    RobotsAround robots;
    robots.update({{3, Vector3f(0, 0.5f, 0.5f)}},
                  {{1, kMe}, {2, Vector3f(0.6f, 0, 0.1f)}, {4, Vector3f(-1, 0, 0.5f)}}, 10.0f);
    const float start = 10.0f + RobotsAround::kLostFor;
    const Vector2f opponent(0, 0.5f), mate(0.6f, 0);
    const struct {
        const char* what;
        float now;
        std::optional<Vector2f> at;
    } cases[] = {
        {"just lost", 10.06f, std::nullopt},
        {"lost long enough: the nearest first", start, opponent},
        {"the glance goes on", start + RobotsAround::kGlanceTime - 0.06f, opponent},
        {"the glance has ended without it", start + RobotsAround::kGlanceTime, std::nullopt},
        {"not yet the next", start + RobotsAround::kGlanceEvery - 0.06f, std::nullopt},
        {"the next: the one not found is forgotten", start + RobotsAround::kGlanceEvery, mate},
    };
    for (const auto& c : cases) {
        robots.update({}, {{1, kMe}}, c.now);
        EXPECT_EQ(robots.glanceTarget(kMe, c.now), c.at) << c.what;
    }
    EXPECT_EQ(robots.opponents().count(3), 0u) << "looked for and not found: not kept in mind either";
    // Seen again, the team-mate ends its glance at once.
    const float later = start + RobotsAround::kGlanceEvery + 0.06f;
    robots.update({}, {{1, kMe}, {2, Vector3f(0.7f, 0, 0.5f)}}, later);
    EXPECT_FALSE(robots.glanceTarget(kMe, later).has_value());
    EXPECT_EQ(robots.teammates().at(2), Vector3f(0.7f, 0, 0.5f));
}

}  // namespace
