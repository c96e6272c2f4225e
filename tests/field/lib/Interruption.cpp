/*
 * Turns stop signals into one process-wide flag, which waiting code polls and converts into an
 * Interrupted exception. The handler only sets the flag, since little else is allowed inside a
 * signal handler; nothing here resets it.
 */
#include "field/lib/Interruption.h"

#include <algorithm>
#include <csignal>
#include <initializer_list>
#include <thread>

namespace field {

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void onStopSignal(int) {
    gStopRequested = 1;
}

}  // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

bool interruptRequested() {
    return gStopRequested != 0;
}

void requestInterrupt() {
    gStopRequested = 1;
}

void checkInterrupt() {
    if (interruptRequested())
        throw Interrupted();
}

void sleepFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        checkInterrupt();
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        // Slices of at most 20 ms bound the delay before a stop is noticed; 50 ms is slept as 20,
        // 20 and 10.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(20)));
    }
}

}  // namespace field
