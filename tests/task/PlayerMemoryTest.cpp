// The way planner's memory of players out of sight: kept where last seen for a while, then gone.

#include <limits>

#include <gtest/gtest.h>

#include "task/PlayerMemory.h"

namespace {

using math::Vector3f;
using task::PlayerMemory;

TEST(PlayerMemoryTest, KeepsAPlayerOutOfSightWhereItWasSeenForAWhile) {
    const float keep = PlayerMemory::kKeepSeconds;
    const struct {
        const char* what;
        float later;
        bool kept;
    } cases[] = {{"the same cycle", 0.0f, true},
                 {"a second later", 1.0f, true},
                 {"just before the memory ends", keep - 0.02f, true},
                 {"when it ends", keep, false},
                 {"long after", 3 * keep, false},
                 {"at an earlier time (a new history)", -0.5f, false},
                 {"at a time that is not a number", std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases) {
        PlayerMemory memory;
        PlayerMemory::PlayerMap seen{{5, Vector3f(-4, 0, 0.08f)}};
        memory.complete(seen, 10.0f);
        PlayerMemory::PlayerMap later;
        memory.complete(later, 10.0f + c.later);
        ASSERT_EQ(later.count(5), c.kept ? 1u : 0u) << c.what;
        if (c.kept) {
            EXPECT_EQ(later.at(5), Vector3f(-4, 0, 0.08f)) << c.what;
        }
    }
}

TEST(PlayerMemoryTest, APlayerSeenAgainCountsWhereItIsSeenNowAndStaysLonger) {
    PlayerMemory memory;
    PlayerMemory::PlayerMap seen{{3, Vector3f(1, 1, 0.5f)}, {7, Vector3f(2, 2, 0.5f)}};
    memory.complete(seen, 0.0f);
    PlayerMemory::PlayerMap again{{3, Vector3f(1.5f, 1, 0.1f)}};
    memory.complete(again, PlayerMemory::kKeepSeconds - 1);
    // Both are there: 3 where it is now, 7 where it was.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again.at(3), Vector3f(1.5f, 1, 0.1f));
    EXPECT_EQ(again.at(7), Vector3f(2, 2, 0.5f));
    // Past the first sighting's memory only the one seen again is left.
    PlayerMemory::PlayerMap after;
    memory.complete(after, PlayerMemory::kKeepSeconds + 1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.at(3), Vector3f(1.5f, 1, 0.1f));
}

TEST(PlayerMemoryTest, APlaceThatIsNotFiniteIsNotRemembered) {
    PlayerMemory memory;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PlayerMemory::PlayerMap seen{{2, Vector3f(nan, 0, 0)}};
    memory.complete(seen, 1.0f);
    PlayerMemory::PlayerMap later;
    memory.complete(later, 1.5f);
    EXPECT_TRUE(later.empty());
}

TEST(PlayerMemoryTest, FindsThePlayerNearestOutOfSightLongEnough) {
    // 4 seen at 10 s 0.5 m away, 6 seen at 10 s 0.3 m away, 8 seen at 10 s 2 m away; 9 seen at
    // the last look, 0.2 m away.
    PlayerMemory memory;
    PlayerMemory::PlayerMap first{{4, Vector3f(0.5f, 0, 0.1f)}, {6, Vector3f(0, -0.3f, 0.5f)},
                                  {8, Vector3f(2, 0, 0.5f)}};
    memory.complete(first, 10.0f);
    const struct {
        const char* what;
        float now;
        float range;
        float minAge;
        unsigned expect;  // 0: none
    } cases[] = {
        {"the nearest out of sight", 11.0f, 1.0f, 0.3f, 6},
        {"a smaller range leaves the nearest out", 11.0f, 0.2f, 0.3f, 0},
        {"not lost long enough", 10.2f, 1.0f, 0.3f, 0},
        {"a wide range still takes the nearest", 11.0f, 5.0f, 0.3f, 6},
        {"the memory has ended", 10.0f + PlayerMemory::kKeepSeconds, 1.0f, 0.3f, 0},
        {"a time that is no number", std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.3f, 0},
    };
    for (const auto& c : cases) {
        const auto found = memory.nearestOutOfSight(Vector3f(0, 0, 0.5f), c.range, c.minAge, c.now);
        ASSERT_EQ(found.has_value(), c.expect != 0) << c.what;
        if (found) {
            EXPECT_EQ(found->first, c.expect) << c.what;
        }
    }
    // A player seen by the last look is in sight, however near.
    PlayerMemory::PlayerMap look{{9, Vector3f(0.2f, 0, 0.5f)}};
    memory.complete(look, 11.0f);
    const auto found = memory.nearestOutOfSight(Vector3f(0, 0, 0.5f), 1.0f, 0.3f, 11.0f);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->first, 6u);
}

}  // namespace
