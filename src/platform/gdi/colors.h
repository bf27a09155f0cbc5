// Fixed colour tables of the displays: the 20 static colours of a 256-colour display and the
// 16 colours of a 16-colour display, as 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace platform {

// Entries 0-9 and 246-255 of a 256-colour display's hardware palette.
inline constexpr uint32_t kStaticColorsLow[10] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
};
inline constexpr uint32_t kStaticColorsHigh[10] = {
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The 16 colours of a 16-colour display, in index order.
inline constexpr uint32_t kStandard16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace platform
