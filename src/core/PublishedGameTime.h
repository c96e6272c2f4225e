#pragma once

#include <atomic>
#include <optional>

namespace core {

/**
 * The game time of the newest perception in the world model's history, published for the
 * threads that do not own the world model. The think thread writes it (the world model, after
 * each update that adds a perception); the act thread reads it for the say command's time stamp
 * and the sense thread for the hear filter's too-old diagnostic. One atomic float, so a reader
 * never sees half a value; "no perception yet" is held as not-a-number.
 */
class PublishedGameTime {
public:
    /** Publishes the newest game time. A value that is not finite is ignored. */
    static void publish(float gameTime);

    /** The newest published game time; empty before the first publish. */
    static std::optional<float> newest();

    /** Back to "no perception yet"; for a fresh world model and for tests. */
    static void reset();

private:
    static std::atomic<float> mGameTime;
};

}  // namespace core
