#include "platform/core/start.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
using Start = void (*)();
constinit Start startHook = nullptr;
constinit bool started = false;
}  // namespace

void setStart(void (*start)()) { startHook = start; }

void ensureStarted() {
    if (started || !startHook) return;
    started = true;
    startHook();
}

void startFailed(const std::string& message) {
    std::fprintf(stderr, "zephyr: %s\n", message.c_str());
    std::exit(2);
}

}  // namespace platform
