#pragma once

#include <boost/thread/xtime.hpp>

namespace core {

/** Nanoseconds in one second: the carry point of an xtime's nanosecond part. */
constexpr long long NANOSECONDS_PER_SECOND = 1000000000LL;
/** The act time lies this long after the arrival of a message. */
constexpr int ACT_DELAY_NS = 10000000;
/** The server's cycle: the act time moves on in steps of it. */
constexpr int CYCLE_NS = 20000000;

/**
 * Adds ns nanoseconds (negative ones too) to time, keeping the nanosecond part in
 * [0, 1 000 000 000): a part that reaches one second exactly is carried as well.
 */
void changeXTime(boost::xtime& time, int ns);

/** True when a lies before b: seconds first, nanoseconds when the seconds are equal. */
bool isBefore(const boost::xtime& a, const boost::xtime& b);

/**
 * The act loop's next act time: 10 ms after the last sense time, moved on in 20 ms steps
 * until it is not before the last act time (equal times count as not before). Constant
 * time, however far the last act lies ahead.
 */
boost::xtime calNextActTime(const boost::xtime& lastSenseTime, const boost::xtime& lastActTime);

/**
 * The monotonic clock now, at microsecond resolution (the nanosecond part is a multiple of
 * 1000). The act loop times its cycle by it: unlike the wall clock it is never stepped, so a
 * clock set back cannot stall the loop for that long. Its zero is arbitrary, so its times mean
 * nothing printed.
 */
boost::xtime monotonicXTime();

/**
 * Sleeps until the monotonic time t (as monotonicXTime gives it), taken at microsecond
 * resolution: microseconds = (nanoseconds + 500) / 1000. A time already past returns at once.
 */
void sleepUntil(const boost::xtime& t);

/** The wall clock (UTC) now, at microsecond resolution: for a time to be printed, never for timing. */
boost::xtime systemXTime();

}  // namespace core
