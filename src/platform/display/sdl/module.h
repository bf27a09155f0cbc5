// What the SDL display's module (zephyr-sdl.so) offers the program that loads it: one factory,
// found by its unmangled name. Module and program are built together, so C++ types cross.
#pragma once

#include <string>

#include "platform/display/backend.h"
#include "platform/display/display.h"

namespace platform {

// The screen through SDL, shown as options ask; null and error set when no display can be opened.
using SdlFactory = Backend* (*)(const ScreenOptions& options, std::string& error);
constexpr const char kSdlFactory[] = "zephyrSdlBackend";

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::Backend* zephyrSdlBackend(
    const platform::ScreenOptions& options, std::string& error);
