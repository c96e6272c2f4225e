#include "core/ActClock.h"

#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace core {

namespace {

std::int64_t totalNanoseconds(const boost::xtime& time) {
    return static_cast<std::int64_t>(time.sec) * NANOSECONDS_PER_SECOND +
           static_cast<std::int64_t>(time.nsec);
}

}  // namespace

void changeXTime(boost::xtime& time, int ns) {
    std::int64_t nanoseconds = static_cast<std::int64_t>(time.nsec) + ns;
    std::int64_t carry = nanoseconds / NANOSECONDS_PER_SECOND;
    nanoseconds %= NANOSECONDS_PER_SECOND;
    if (nanoseconds < 0) {
        nanoseconds += NANOSECONDS_PER_SECOND;
        --carry;
    }
    time.sec += static_cast<boost::xtime::xtime_sec_t>(carry);
    time.nsec = static_cast<boost::xtime::xtime_nsec_t>(nanoseconds);
}

bool isBefore(const boost::xtime& a, const boost::xtime& b) {
    if (a.sec != b.sec)
        return a.sec < b.sec;
    return a.nsec < b.nsec;
}

boost::xtime calNextActTime(const boost::xtime& lastSenseTime, const boost::xtime& lastActTime) {
    boost::xtime next = lastSenseTime;
    changeXTime(next, ACT_DELAY_NS);
    if (!isBefore(next, lastActTime))
        return next;
    // The number of whole cycles that brings the time to or past the last act, at once
    // rather than one cycle at a time: a clock that jumped does not stall the act loop.
    const std::int64_t behind = totalNanoseconds(lastActTime) - totalNanoseconds(next);
    const std::int64_t cycles = (behind + CYCLE_NS - 1) / CYCLE_NS;
    const std::int64_t advance = cycles * CYCLE_NS;
    next.sec += static_cast<boost::xtime::xtime_sec_t>(advance / NANOSECONDS_PER_SECOND);
    changeXTime(next, static_cast<int>(advance % NANOSECONDS_PER_SECOND));
    return next;
}

boost::xtime monotonicXTime() {
    const auto sinceZero = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const std::int64_t microseconds = sinceZero.count();
    boost::xtime time{};
    time.sec = static_cast<boost::xtime::xtime_sec_t>(microseconds / 1000000);
    time.nsec = static_cast<boost::xtime::xtime_nsec_t>(microseconds % 1000000) * 1000;
    return time;
}

void sleepUntil(const boost::xtime& t) {
    // The same clock as monotonicXTime: a deadline of one clock slept on another would pass at
    // once or lie decades ahead.
    const std::int64_t microseconds =
        static_cast<std::int64_t>(t.sec) * 1000000 + (static_cast<std::int64_t>(t.nsec) + 500) / 1000;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(microseconds)));
}

boost::xtime systemXTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    boost::xtime time{};
    time.sec = static_cast<boost::xtime::xtime_sec_t>(now.tv_sec);
    time.nsec = static_cast<boost::xtime::xtime_nsec_t>(now.tv_usec) * 1000;
    return time;
}

}  // namespace core
