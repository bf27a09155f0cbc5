// Writers for packed device-independent bitmaps: the 40-byte info header, an RGBQUAD colour
// table and the pixel data, uncompressed or run-length encoded (RLE8, RLE4).
//
// Pixel input is always one palette index per byte, rows top-down; the writers turn it into the
// bottom-up row order of the stored bitmap.
#pragma once

#include <cstdint>
#include <vector>

namespace dibtools {

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;

inline constexpr int kInfoHeaderSize = 40;

// Uncompressed pixel data: bottom-up rows padded to 4 bytes. bitCount is 4 or 8; with 4 bits the
// first pixel of each pair goes into the high nibble and indexes must be below 16.
std::vector<uint8_t> packRows(const uint8_t* indexes, int width, int height, int bitCount);

// Run-length encoded pixel data. Every row but the last ends with the end-of-line escape (0, 0),
// the last with the end-of-bitmap escape (0, 1). Runs are encoded runs (count, index) or
// absolute runs (0, n >= 3, n pixels, padded to an even number of bytes).
std::vector<uint8_t> encodeRle8(const uint8_t* indexes, int width, int height);
// As encodeRle8 with 4-bit indexes (below 16). An encoded run (count, hi << 4 | lo) alternates
// hi and lo, so it covers runs of one colour and two-colour patterns alike.
std::vector<uint8_t> encodeRle4(const uint8_t* indexes, int width, int height);

// A packed DIB: BITMAPINFOHEADER (biSize 40, biPlanes 1, pixels per metre 0, biClrUsed and
// biClrImportant = palette size, biSizeImage = data size), the palette as RGBQUADs, then data.
// Palette entries are 0x00RRGGBB.
std::vector<uint8_t> packedDib(int width, int height, int bitCount, uint32_t compression,
                               const std::vector<uint32_t>& palette, const std::vector<uint8_t>& data);

// Encodes indexes with the given compression and wraps them in a packed DIB.
std::vector<uint8_t> makeDib(const uint8_t* indexes, int width, int height, int bitCount, uint32_t compression,
                             const std::vector<uint32_t>& palette);

}  // namespace dibtools
