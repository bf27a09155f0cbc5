#pragma once

#include <string>

#include "platform/gdi/surface.h"

namespace platform {

// Writes a 32-bit surface as an RGB PNG file.
bool writePng(const std::string& path, const Surface& rgb);

}  // namespace platform
