#pragma once

#include <chrono>

namespace field {

/**
 * Thrown where a trial waits once the runner has been asked to stop (SIGINT, SIGTERM, SIGHUP):
 * the trial's stack unwinds, and the owners on it end the agents and servers it started.
 */
struct Interrupted {};

/** Makes SIGINT, SIGTERM and SIGHUP ask for a stop instead of ending the process at once. */
void installInterruptHandlers();

/** True once a stop was asked for. Safe from any thread and from signal handlers. */
bool interruptRequested();

/** Asks for a stop, as the signals do. */
void requestInterrupt();

/** Throws Interrupted when a stop was asked for. */
void checkInterrupt();

/** Sleeps, waking early to throw Interrupted when a stop is asked for. */
void sleepFor(std::chrono::milliseconds duration);

}  // namespace field
