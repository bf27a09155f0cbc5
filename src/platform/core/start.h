// The platform starts at its first call, whichever room it reaches: the runtime room, the top
// floor, reads the options and sets up the rooms below. They reach it only through here.
#pragma once

#include <string>

namespace platform {

extern bool started;
void startNow();
// Runs the start once; every public call may trigger it. Inline: the effects' polls ask it
// millions of times.
inline void ensureStarted() {
    if (!started) startNow();
}
// The start itself, given by the runtime room as the program loads.
void setStart(void (*start)());

// A bad option or an unusable display before anything runs: one line and exit code 2.
[[noreturn]] void startFailed(const std::string& message);

}  // namespace platform
