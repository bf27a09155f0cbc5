// The process: its options, its instance lock and its arguments, for the hand-over of a locked
// screen to its guard.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Whether a locked screen is handed to the guard: on a real X display, not as a hack.
bool guardWanted();
// This process becomes the guard, keeping its pid and its instance lock; exits with code 1 when
// it cannot.
[[noreturn]] void runUnderGuard(const char* stored);
int instanceLock();  // this copy's instance lock, -1 when it holds none
const std::vector<std::string>& commandArguments();  // as given, without the program's name

}  // namespace platform
