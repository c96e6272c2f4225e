/*
 * Checks the time arithmetic that paces the act loop, then the clocks and the sleep it runs on.
 * The arithmetic tests use fixed times built from seconds and nanoseconds and compare both fields
 * exactly, so a missed carry shows up. The clock tests can only bound what they read: resolution,
 * field ranges and order. The last test joins the parts, moving a monotonic reading forward and
 * sleeping until it.
 */
#include "core/ActClock.h"

#include <chrono>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The parts are stored as given, without carrying, so callers must keep nsec within 0 to 999999999
// for an expected time to be in normal form.
boost::xtime at(std::int64_t sec, std::int64_t nsec) {
    boost::xtime time{};
    time.sec = static_cast<boost::xtime::xtime_sec_t>(sec);
    time.nsec = static_cast<boost::xtime::xtime_nsec_t>(nsec);
    return time;
}

::testing::AssertionResult sameTime(const boost::xtime& actual, const boost::xtime& expected) {
    if (actual.sec == expected.sec && actual.nsec == expected.nsec)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.sec << " s " << actual.nsec << " ns, expected "
                                         << expected.sec << " s " << expected.nsec << " ns";
}

}  // namespace

// The offset may be negative and may span more than one second: adding 2147483647 ns, the largest
// 32-bit int, to 10 s carries twice, while taking 10 ms from 10.005 s borrows one second and gives
// 9.995 s.
TEST(ActClockTest, ChangeXTimeKeepsNanosecondsBelowOneSecond) {
    struct Case {
        boost::xtime time;
        int ns;
        boost::xtime expected;
    };
    const Case cases[] = {
        {at(10, 0), 10000000, at(10, 10000000)},    {at(10, 995000000), 10000000, at(11, 5000000)},
        {at(10, 990000000), 10000000, at(11, 0)},  // exactly one second is carried too
        {at(10, 999999999), 1, at(11, 0)},          {at(10, 999999999), 0, at(10, 999999999)},
        {at(10, 0), 2147483647, at(12, 147483647)}, {at(10, 5000000), -10000000, at(9, 995000000)},
        {at(10, 0), -1, at(9, 999999999)},
    };
    for (const Case& c : cases) {
        // changeXTime alters its argument, so it works on a copy and the failure message can still
        // show the starting time.
        boost::xtime time = c.time;
        core::changeXTime(time, c.ns);
        EXPECT_TRUE(sameTime(time, c.expected)) << c.time.sec << " s " << c.time.nsec << " ns + " << c.ns;
    }
}

// The candidates are sense + 10 ms and then steps of 20 ms; the first that is not before the last
// act wins. With sense at 10 s and the last act at 10.015 s, 10.010 is too early and 10.030 is
// taken. The hour's jump fits the same grid, because 3600 s is a whole number of cycles.
TEST(ActClockTest, NextActIsTenMillisecondsAfterSenseOnTheCycleGridNotBeforeLastAct) {
    struct Case {
        const char* name;
        boost::xtime sense;
        boost::xtime lastAct;
        boost::xtime expected;
    };
    const Case cases[] = {
        {"last act earlier", at(10, 0), at(9, 995000000), at(10, 10000000)},
        {"last act after sense + 10 ms", at(10, 0), at(10, 15000000), at(10, 30000000)},
        {"last act exactly on the grid", at(10, 0), at(10, 30000000), at(10, 30000000)},
        {"last act just past the grid", at(10, 0), at(10, 30000001), at(10, 50000000)},
        {"last act equal to sense + 10 ms", at(10, 0), at(10, 10000000), at(10, 10000000)},
        {"carry into the next second", at(10, 995000000), at(10, 0), at(11, 5000000)},
        {"carry at exactly one second", at(10, 990000000), at(10, 0), at(11, 0)},
        {"grid steps across a second", at(10, 980000000), at(11, 5000000), at(11, 10000000)},
        {"clock jumped an hour ahead", at(10, 0), at(3610, 1), at(3610, 10000000)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameTime(core::calNextActTime(c.sense, c.lastAct), c.expected)) << c.name;
}

// The order is strict, so equal times are not before each other. Seconds decide first: 11 s is
// later than 10.999999999 s although its nanoseconds are fewer.
TEST(ActClockTest, IsBeforeComparesSecondsThenNanoseconds) {
    EXPECT_TRUE(core::isBefore(at(9, 999999999), at(10, 0)));
    EXPECT_TRUE(core::isBefore(at(10, 1), at(10, 2)));
    EXPECT_FALSE(core::isBefore(at(10, 2), at(10, 2)));
    EXPECT_FALSE(core::isBefore(at(11, 0), at(10, 999999999)));
}

TEST(ActClockTest, SystemTimeHasMicrosecondResolution) {
    const boost::xtime now = core::systemXTime();
    // Only a count from the Unix epoch is this large; a count of seconds since boot would fail.
    EXPECT_GT(now.sec, 1600000000);
    EXPECT_GE(now.nsec, 0);
    EXPECT_LT(now.nsec, 1000000000);
    EXPECT_EQ(now.nsec % 1000, 0);
}

TEST(ActClockTest, MonotonicTimeHasMicrosecondResolutionAndNeverGoesBack) {
    const boost::xtime first = core::monotonicXTime();
    const boost::xtime second = core::monotonicXTime();
    // Equal readings are allowed, since both calls can fall within the same microsecond.
    EXPECT_FALSE(core::isBefore(second, first));
    for (const boost::xtime& t : {first, second}) {
        EXPECT_GE(t.nsec, 0);
        EXPECT_LT(t.nsec, 1000000000);
        EXPECT_EQ(t.nsec % 1000, 0);
    }
}

TEST(ActClockTest, SleepsUntilAMonotonicTimeAndNotAtAllForOnePast) {
    // The act loop stamps its times with monotonicXTime and sleeps on them: both must be one clock.
    using Clock = std::chrono::steady_clock;
    boost::xtime wake = core::monotonicXTime();
    core::changeXTime(wake, 30000000);
    Clock::time_point began = Clock::now();
    core::sleepUntil(wake);
    const Clock::duration slept = Clock::now() - began;
    // The wake time was read before the stopwatch started, so slightly less than 30 ms may be
    // measured; the margin of 1 ms covers that. The upper bound is wide to tolerate a busy
    // machine.
    EXPECT_GE(slept, std::chrono::milliseconds(29));
    EXPECT_LT(slept, std::chrono::seconds(2));

    boost::xtime past = core::monotonicXTime();
    // An hour back is far enough that a sleep taking the difference without its sign would clearly
    // overrun the bound of one second.
    past.sec -= 3600;
    began = Clock::now();
    core::sleepUntil(past);
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(1));
}
