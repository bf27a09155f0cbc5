// Colour arithmetic shared by the drawing code and the DIB decoder: COLORREF and XRGB forms,
// nearest palette colour, and a cache for mapping many true colours to one palette.
#pragma once

#include <cstdint>

namespace platform {

// COLORREF is 0x00BBGGRR; surfaces keep 0x00RRGGBB.
inline uint32_t xrgbOf(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
inline uint32_t colorrefOf(uint32_t xrgb) {
    return ((xrgb & 0xFF) << 16) | (xrgb & 0xFF00) | ((xrgb >> 16) & 0xFF);
}

inline int colorDistance(uint32_t a, uint32_t b) {
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Index of the entry of `palette` nearest to `xrgb`; the lowest index wins a tie.
int nearestIndex(const uint32_t* palette, int count, uint32_t xrgb);

// Monochrome value of a colour: 1 (white) for light colours, 0 (black) for dark ones.
inline uint8_t monoOf(uint32_t xrgb) {
    int sum = static_cast<int>((xrgb >> 16) & 0xFF) + static_cast<int>((xrgb >> 8) & 0xFF) +
              static_cast<int>(xrgb & 0xFF);
    return sum >= 384 ? 1 : 0;
}

// Remembers nearest-colour answers for one palette; reset it whenever the palette changes.
class NearestCache {
public:
    NearestCache() { reset(nullptr, 0); }
    void reset(const uint32_t* palette, int count) {
        palette_ = palette;
        count_ = count;
        for (auto& k : keys_) k = kEmpty;
    }
    uint8_t lookup(uint32_t xrgb) {
        xrgb &= 0xFFFFFF;
        uint32_t slot = (xrgb * 2654435761u) >> (32 - kBits);
        if (keys_[slot] != xrgb) {
            keys_[slot] = xrgb;
            values_[slot] = static_cast<uint8_t>(nearestIndex(palette_, count_, xrgb));
        }
        return values_[slot];
    }

private:
    static constexpr int kBits = 12;
    static constexpr uint32_t kEmpty = 0xFF000000u;
    const uint32_t* palette_ = nullptr;
    int count_ = 0;
    uint32_t keys_[1 << kBits] = {};
    uint8_t values_[1 << kBits] = {};
};

}  // namespace platform
