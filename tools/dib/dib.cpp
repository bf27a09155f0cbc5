/*
 * Turns top-down rows of one-byte palette indexes into the bytes of a packed bitmap, in memory.
 * makeDib picks an encoder by compression and bit count, and packedDib then puts the header and
 * palette in front of the encoder's data. The encoders walk the rows from the last to the first;
 * the run-length ones split each row into repeated runs and literal stretches and close it with an
 * escape. Functions share no state: the helpers append to the vector they are given, so the order
 * of calls is the byte order of the result. Bad sizes, depths and 4-bit indexes throw
 * std::invalid_argument.
 */
#include "dib/dib.h"

#include <stdexcept>

namespace dibtools {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so with put16 the value 40 becomes 28 00 00 00 in hex, whatever the host's byte
// order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void checkSize(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("bitmap size must be positive");
}

// An index above 15 would spill into the neighbouring pixel's nibble when two are packed in a
// byte.
void checkIndexes4(const uint8_t* indexes, int width, int height) {
    for (long i = 0, n = long(width) * height; i < n; ++i)
        if (indexes[i] > 15) throw std::invalid_argument("4-bit index above 15");
}

// Row end: end of line between rows, end of bitmap after the last one.
void endRow(std::vector<uint8_t>& out, bool last) {
    out.push_back(0);
    out.push_back(last ? 1 : 0);
}

void rle8Absolute(std::vector<uint8_t>& out, const uint8_t* p, int n) {
    // After a zero byte the values 0, 1 and 2 are escapes, so a literal count can only start at 3.
    if (n >= 3) {
        out.push_back(0);
        out.push_back(uint8_t(n));
        out.insert(out.end(), p, p + n);
        if (n & 1) out.push_back(0);
    } else {
        // Absolute runs need at least 3 pixels; shorter stretches become encoded runs of 1.
        for (int i = 0; i < n; ++i) {
            out.push_back(1);
            out.push_back(p[i]);
        }
    }
}

void rle8Row(std::vector<uint8_t>& out, const uint8_t* row, int width) {
    int literalStart = 0, x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        bool literalOpen = x > literalStart;
        // A pair inside an open literal stays there, since breaking off would save nothing. The
        // row 5 5 7 8 9 9 9 gives 02 05, 01 07, 01 08, 03 09.
        if (run >= 3 || (run == 2 && !literalOpen)) {
            rle8Absolute(out, row + literalStart, x - literalStart);
            out.push_back(uint8_t(run));
            out.push_back(row[x]);
            x += run;
            literalStart = x;
        } else {
            ++x;
            // The count is one byte, so a full literal is flushed here and a new one starts at x.
            if (x - literalStart == 255) {
                rle8Absolute(out, row + literalStart, 255);
                literalStart = x;
            }
        }
    }
    // Writes what is still pending; with nothing pending this adds no bytes.
    rle8Absolute(out, row + literalStart, x - literalStart);
}

void rle4Absolute(std::vector<uint8_t>& out, const uint8_t* p, int n) {
    if (n == 0) return;
    if (n < 3) {
        // One or two pixels fit a single encoded run, as its two nibbles alternate: 1 2 becomes 02
        // 12.
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(p[0] << 4 | (n == 2 ? p[1] : 0)));
        return;
    }
    out.push_back(0);
    out.push_back(uint8_t(n));
    int bytes = (n + 1) / 2;
    for (int i = 0; i < bytes; ++i) {
        uint8_t hi = p[2 * i];
        uint8_t lo = 2 * i + 1 < n ? p[2 * i + 1] : 0;
        out.push_back(uint8_t(hi << 4 | lo));
    }
    // The padding counts data bytes, not pixels: 5 pixels take 3 bytes and get a zero, 7 take 4
    // and get none.
    if (bytes & 1) out.push_back(0);
}

void rle4Row(std::vector<uint8_t>& out, const uint8_t* row, int width) {
    int literalStart = 0, x = 0;
    while (x < width) {
        uint8_t a = row[x];
        // The row's last pixel has no partner, so it is paired with itself.
        uint8_t b = x + 1 < width ? row[x + 1] : a;
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == ((run & 1) ? b : a)) ++run;
        bool literalOpen = x > literalStart;
        // An encoded run costs 2 bytes whatever its length, absolute data half a byte a pixel.
        if (run >= 5 || (!literalOpen && run >= 2 && (a == b || x + run == width))) {
            rle4Absolute(out, row + literalStart, x - literalStart);
            out.push_back(uint8_t(run));
            out.push_back(uint8_t(a << 4 | b));
            x += run;
            literalStart = x;
        } else {
            ++x;
            if (x - literalStart == 255) {
                rle4Absolute(out, row + literalStart, 255);
                literalStart = x;
            }
        }
    }
    rle4Absolute(out, row + literalStart, x - literalStart);
}

}  // namespace

std::vector<uint8_t> packRows(const uint8_t* indexes, int width, int height, int bitCount) {
    checkSize(width, height);
    if (bitCount != 4 && bitCount != 8) throw std::invalid_argument("bitCount must be 4 or 8");
    if (bitCount == 4) checkIndexes4(indexes, width, height);
    // Rounds the row's bits up to whole 32-bit words: 9 pixels of 4 bits are 36 bits, so 8 bytes.
    int stride = ((width * bitCount + 31) / 32) * 4;
    std::vector<uint8_t> out(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = indexes + size_t(height - 1 - y) * width;
        uint8_t* dst = out.data() + size_t(y) * stride;
        if (bitCount == 8) {
            for (int x = 0; x < width; ++x) dst[x] = src[x];
        } else {
            // Relies on the zero fill above, as each pixel ORs in its own nibble: 3 then 10 gives
            // 3A.
            for (int x = 0; x < width; ++x) dst[x / 2] |= uint8_t((x & 1) ? src[x] : src[x] << 4);
        }
    }
    return out;
}

std::vector<uint8_t> encodeRle8(const uint8_t* indexes, int width, int height) {
    checkSize(width, height);
    std::vector<uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        rle8Row(out, indexes + size_t(y) * width, width);
        // Row 0 is the top one and is written last, so it carries the end of the bitmap.
        endRow(out, y == 0);
    }
    return out;
}

std::vector<uint8_t> encodeRle4(const uint8_t* indexes, int width, int height) {
    checkSize(width, height);
    checkIndexes4(indexes, width, height);
    std::vector<uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        rle4Row(out, indexes + size_t(y) * width, width);
        endRow(out, y == 0);
    }
    return out;
}

std::vector<uint8_t> packedDib(int width, int height, int bitCount, uint32_t compression,
                               const std::vector<uint32_t>& palette, const std::vector<uint8_t>& data) {
    checkSize(width, height);
    std::vector<uint8_t> out;
    out.reserve(kInfoHeaderSize + 4 * palette.size() + data.size());
    put32(out, kInfoHeaderSize);
    put32(out, uint32_t(width));
    // A positive height marks the rows as bottom-up, which is how the encoders store them.
    put32(out, uint32_t(height));
    put16(out, 1);  // planes
    put16(out, uint32_t(bitCount));
    put32(out, compression);
    put32(out, uint32_t(data.size()));
    put32(out, 0);  // pixels per metre, x
    put32(out, 0);  // pixels per metre, y
    put32(out, uint32_t(palette.size()));
    put32(out, uint32_t(palette.size()));
    for (uint32_t rgb : palette) {
        // Blue goes first: 0x112233 is stored as 33 22 11 00.
        out.push_back(uint8_t(rgb));
        out.push_back(uint8_t(rgb >> 8));
        out.push_back(uint8_t(rgb >> 16));
        out.push_back(0);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> makeDib(const uint8_t* indexes, int width, int height, int bitCount, uint32_t compression,
                             const std::vector<uint32_t>& palette) {
    std::vector<uint8_t> data;
    if (compression == kBiRgb)
        data = packRows(indexes, width, height, bitCount);
    else if (compression == kBiRle8 && bitCount == 8)
        data = encodeRle8(indexes, width, height);
    else if (compression == kBiRle4 && bitCount == 4)
        data = encodeRle4(indexes, width, height);
    else
        throw std::invalid_argument("compression does not fit the bit count");
    // Reached only with a matching pair; packRows has itself rejected depths other than 4 and 8.
    return packedDib(width, height, bitCount, compression, palette, data);
}

}  // namespace dibtools
