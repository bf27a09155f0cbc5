#include "platform/kernel/clock.h"

#include <time.h>

#include "platform/core/start.h"
#include "platform/win/kernel.h"

namespace platform {

constinit Clock theClock;

uint32_t Clock::monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void Clock::start(bool isVirtual) {
    virtual_ = isVirtual;
    // The virtual clock starts where a freshly booted machine would be after a minute.
    vnow_ = 60000;
    start_ = now();
}


}  // namespace platform

DWORD timeGetTime(void) {
    platform::ensureStarted();
    return platform::clock().now();
}
DWORD GetTickCount(void) { return timeGetTime(); }
DWORD GetCurrentTime(void) { return timeGetTime(); }
