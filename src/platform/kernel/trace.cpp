// The show's trace: one JSON object a line, for people who want to know why the show did what it
// did. Off unless a file is named; then every line costs one formatted write.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/start.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/kernel.h"
#include "platform/win/zephyr.h"

namespace platform {

namespace {
FILE* traceFile = nullptr;
bool traceBegun = false;
}

bool openTrace(const std::string& path, std::string& error) {
    // Opened without emptying it: a second copy that is turned away must not wipe the trace of
    // the copy that runs. The first line written empties it.
    traceFile = std::fopen(path.c_str(), "a");
    if (!traceFile) {
        error = "cannot write the trace " + path;
        return false;
    }
    // Whole lines, so that a reader following the file, or a killed saver, loses none.
    std::setvbuf(traceFile, nullptr, _IOLBF, 1 << 12);
    return true;
}

}  // namespace platform

BOOL ZephyrTracing(void) {
    platform::ensureStarted();
    return platform::traceFile != nullptr;
}

void ZephyrTrace(LPCSTR kind, LPCSTR fields) {
    if (!ZephyrTracing() || !kind) return;
    if (!platform::traceBegun) {
        platform::traceBegun = true;
        if (ftruncate(fileno(platform::traceFile), 0) != 0) std::perror("zephyr: trace");
        // The reading from which scripted input counts.
        std::fprintf(platform::traceFile, "{\"t\":%u,\"kind\":\"start\"}\n", platform::clock().startReading());
    }
    std::fprintf(platform::traceFile, "{\"t\":%u,\"kind\":\"%s\"%s%s}\n", platform::clock().now(), kind,
                 fields && *fields ? "," : "", fields ? fields : "");
}
