// Device-independent bitmaps: a decoder that never reads past the bounds it is given, and the
// bounded way to make a device bitmap from a packed DIB (header, colour table, pixels).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/win/gdi.h"

namespace platform {

// Largest side of a decoded DIB.
inline constexpr int kMaxDibSide = 16384;

// Where a DIB's parts are and how far each may be read.
struct DibSource {
    BITMAPINFOHEADER header{};
    const uint8_t* colors = nullptr;  // RGBQUAD entries
    size_t colorBytes = 0;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
};

// Decodes BI_RGB (1, 4, 8, 24 and 32 bits), BI_RLE8 and BI_RLE4 into a surface of format bpp
// (4, 8 or 32); colours go to the nearest of `palette` (paletteCount entries) on indexed formats.
// Refuses (false) unknown formats, sizes above kMaxDibSide, top-down RLE and BI_RGB data shorter
// than the header claims; RLE data that ends early keeps what was decoded.
bool decodeDib(const DibSource& dib, int bpp, const uint32_t* palette, int paletteCount, Surface& out);

// The parts of a packed DIB of `size` bytes; false when the header or the colour table does not fit.
bool splitPackedDib(const uint8_t* packed, size_t size, DibSource& dib);

// A device bitmap of the display's format from a packed DIB of `size` bytes; null when refused.
HBITMAP createDibBitmap(HDC hdc, const uint8_t* packed, size_t size);

}  // namespace platform
