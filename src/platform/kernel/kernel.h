// What the kernel room offers the rooms above it, beside the public calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The resource holding p, if any: its first byte and size (bounds for decoders).
bool resourceExtent(const void* p, const uint8_t*& begin, size_t& size);

// A name with its letter case folded by the ANSI rules, for names found whatever their case.
std::string foldedName(const char* name);

// The cache folder, $XDG_CACHE_HOME/zephyr, else ~/.cache/zephyr; made (closed to others) when
// asked to. Empty where there is none, or where it cannot be made.
std::string cacheFolder(bool make);

// The show's trace, opened at start when a file is named.
bool openTrace(const std::string& path, std::string& error);

}  // namespace platform
