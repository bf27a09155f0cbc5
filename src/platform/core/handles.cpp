/*
 * Keeps a live-object count per handle kind, raised and lowered by HandleTable's add and remove,
 * and prints bad handles in debug builds.
 */
#include "platform/core/handles.h"

#include "platform/core/start.h"

namespace platform {

int& liveCount(int kind) {
    static int counts[ZK_COUNT] = {};
    // Kinds outside 1 to ZK_COUNT - 1 share entry 0.
    return counts[kind > 0 && kind < ZK_COUNT ? kind : 0];
}

void reportBadHandle(int kind, uintptr_t value) {
#ifndef NDEBUG
    std::fprintf(stderr, "zephyr: bad handle %#lx where kind %d was expected\n", static_cast<unsigned long>(value),
                 kind);
#endif
}

}  // namespace platform

int ZephyrLiveObjects(int kind) {
    platform::ensureStarted();
    return platform::liveCount(kind);
}
