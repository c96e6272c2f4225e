/*
 * Holds the renderer shared by all drawing devices. The atomic covers the pointer alone, not the
 * lifetime of the renderer behind it.
 */
#include "robot/device/Renderer.h"

#include <atomic>

namespace robot::device {

namespace {

std::atomic<const Renderer*> gInstalled{nullptr};

}  // namespace

void Renderer::install(const Renderer* renderer) {
    gInstalled.store(renderer);
}

const Renderer* Renderer::installed() {
    return gInstalled.load();
}

}  // namespace robot::device
