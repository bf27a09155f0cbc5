// The show's trace: one JSON object a line, for people who want to know why the show did what it
// did. Off unless a file is named; then every line costs one formatted write.
#include <cstdio>
#include <string>

#include "platform/core/internal.h"
#include "platform/kernel/clock.h"
#include "platform/win/zephyr.h"

namespace platform {

namespace {
FILE* traceFile = nullptr;
}

bool openTrace(const std::string& path, std::string& error) {
    traceFile = std::fopen(path.c_str(), "w");
    if (!traceFile) {
        error = "cannot write the trace " + path;
        return false;
    }
    // Whole lines, so that a reader following the file, or a killed saver, loses none.
    std::setvbuf(traceFile, nullptr, _IOLBF, 1 << 12);
    // The reading from which scripted input counts.
    std::fprintf(traceFile, "{\"t\":%u,\"kind\":\"start\"}\n", clock().startReading());
    return true;
}

}  // namespace platform

BOOL ZephyrTracing(void) {
    platform::ensureStarted();
    return platform::traceFile != nullptr;
}

void ZephyrTrace(LPCSTR kind, LPCSTR fields) {
    if (!ZephyrTracing() || !kind) return;
    std::fprintf(platform::traceFile, "{\"t\":%u,\"kind\":\"%s\"%s%s}\n", platform::clock().now(), kind,
                 fields && *fields ? "," : "", fields ? fields : "");
}
