/*
 * Shares one game time between threads through an atomic float, with NaN standing for no time yet.
 */
#include "core/PublishedGameTime.h"

#include <cmath>
#include <limits>

namespace core {

std::atomic<float> PublishedGameTime::mGameTime{std::numeric_limits<float>::quiet_NaN()};

void PublishedGameTime::publish(float gameTime) {
    // Letting NaN through would make newest() report no time after one had been published.
    if (std::isfinite(gameTime))
        mGameTime.store(gameTime, std::memory_order_release);
}

std::optional<float> PublishedGameTime::newest() {
    const float value = mGameTime.load(std::memory_order_acquire);
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

void PublishedGameTime::reset() {
    mGameTime.store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_release);
}

}  // namespace core
