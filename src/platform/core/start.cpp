/*
 * Runs the registered start hook once, at the first call that needs the platform.
 */
#include "platform/core/start.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
using Start = void (*)();
constinit Start startHook = nullptr;
}  // namespace

constinit bool started = false;

void setStart(void (*start)()) { startHook = start; }

void startNow() {
    if (started || !startHook) return;
    // Set before the hook runs, so that an ensureStarted() inside it does not start again.
    started = true;
    startHook();
}

void startFailed(const std::string& message) {
    std::fprintf(stderr, "zephyr: %s\n", message.c_str());
    std::exit(2);
}

}  // namespace platform
