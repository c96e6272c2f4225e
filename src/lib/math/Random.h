#pragma once

#include <cstdlib>
#include <ctime>

namespace math {

/**
 * A pseudo-random number from min to max, both ends reachable. The first call in the
 * process seeds the C library's generator with the calendar time; later calls never reseed.
 * Not thread-safe: only the think loop draws.
 */
template <class T>
T random(T min, T max) {
    static bool haveSet = false;
    if (!haveSet) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        haveSet = true;
    }
    const double r = std::rand();
    return static_cast<T>(min + r / 2147483647.0 * (max - min));
}

}  // namespace math
