// The DIB decoder. It knows no handles, so the fuzz target can run it alone.
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/colormap.h"
#include "platform/gdi/dib.h"

namespace platform {
namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2;

// Writes decoded pixels: a colour index through the colour table, or a true colour.
class PixelSink {
public:
    // The sink keeps a reference to the surface and the bare palette pointer, so both must outlive
    // it. On a 32-bit surface the palette is never read and may be null.
    PixelSink(Surface& s, int bpp, const uint32_t* palette, int paletteCount)
        : s_(s), bpp_(bpp), palette_(palette), count_(paletteCount) {}

    // Fills all 256 slots whatever `entries` says, so a pixel may name any index. Each colour is
    // mapped here once, and indexed pixels then cost one array read. `colors` may be null only
    // when `entries` is 0.
    void setTable(const uint8_t* colors, size_t entries) {
        for (int i = 0; i < 256; ++i) {
            uint32_t c = 0;  // indexes beyond the table show black
            if (static_cast<size_t>(i) < entries) {
                const uint8_t* q = colors + 4 * i;  // blue, green, red, reserved
                c = (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0];
            }
            lut_[i] = map(c);
        }
    }
    // Turns 0x00RRGGBB into the value to store: itself on a 32-bit surface, otherwise the index of
    // the nearest palette colour. The cache is built on first need, so 32-bit output never
    // allocates one.
    uint32_t map(uint32_t xrgb) {
        if (bpp_ == 32) return xrgb;
        if (!cache_) {
            cache_ = std::make_unique<NearestCache>();
            cache_->reset(palette_, count_);
        }
        return cache_->lookup(xrgb);
    }
    uint32_t indexed(unsigned index) const { return lut_[index & 0xFF]; }

    // Row y of the surface (top-down), pixel x; the caller keeps x and y inside.
    void put(int x, int y, uint32_t pixel) {
        // Surfaces of 4 and 8 bits both hold one byte per pixel here; a 4-bit pixel is not packed
        // two to a byte.
        if (bpp_ == 32)
            s_.row32(y)[x] = pixel;
        else
            s_.row(y)[x] = static_cast<uint8_t>(pixel);
    }
    void fill(uint32_t pixel) {
        for (int y = 0; y < s_.height; ++y)
            for (int x = 0; x < s_.width; ++x) put(x, y, pixel);
    }

private:
    Surface& s_;
    int bpp_;
    const uint32_t* palette_;
    int count_;
    // Finished surface pixels rather than colours: `map` has already been applied.
    uint32_t lut_[256] = {};
    std::unique_ptr<NearestCache> cache_;
};

void decodeRgb(const DibSource& dib, int width, int height, bool topDown, PixelSink& sink) {
    const int bits = dib.header.biBitCount;
    // Source rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes. Reads below are unchecked because decodeDib has already required stride
    // * height bytes.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    for (int r = 0; r < height; ++r) {
        const uint8_t* in = dib.bits + stride * r;
        const int y = topDown ? r : height - 1 - r;
        for (int x = 0; x < width; ++x) {
            uint32_t p;
            switch (bits) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 7 -
                // 2 = 5.
                case 1: p = sink.indexed((in[x >> 3] >> (7 - (x & 7))) & 1); break;
                case 4: p = sink.indexed((x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4); break;
                case 8: p = sink.indexed(in[x]); break;
                case 24: {
                    const uint8_t* q = in + 3 * x;
                    p = sink.map((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
                    break;
                }
                // Only 32 bits gets here, as decodeDib refuses other depths. The fourth byte is
                // dropped, leaving the top byte of the pixel 0.
                default: {
                    const uint8_t* q = in + 4 * x;
                    p = sink.map((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
                    break;
                }
            }
            sink.put(x, y, p);
        }
    }
}

// Run-length data: pairs (count, index) are encoded runs; (0, 0) ends a line, (0, 1) the bitmap,
// (0, 2, dx, dy) moves the position, (0, n >= 3) starts n literal pixels padded to a 16-bit
// boundary. Lines count from the bottom. Pixels past the right edge are dropped, decoding stops
// at the top edge, at the end of the bitmap or where the data ends.
void decodeRle(const DibSource& dib, int width, int height, bool four, PixelSink& sink) {
    const uint8_t* d = dib.bits;
    const size_t n = dib.bitsSize;
    size_t p = 0;
    int64_t x = 0, line = 0;
    // Checks the right edge only. The row is in range because the loop tests `line` before each
    // pair, and no branch draws after changing it.
    auto put = [&](int64_t px, unsigned index) {
        if (px < width) sink.put(static_cast<int>(px), static_cast<int>(height - 1 - line), sink.indexed(index));
    };
    while (p + 2 <= n && line < height) {
        const unsigned count = d[p], value = d[p + 1];
        p += 2;
        if (count > 0) {
            // In 4-bit data a run alternates two indexes, high half first: count 5 with value 0x3A
            // gives 3, A, 3, A, 3.
            for (unsigned k = 0; k < count && x + k < width; ++k)
                put(x + k, four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            // The position advances by the full count even when pixels were dropped, so the rest
            // of an overlong line stays past the edge until a line end resets it.
            x += count;
        } else if (value == 0) {
            x = 0;
            ++line;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (p + 2 > n) break;
            // Both offsets are unsigned, so a move goes only right and up. The pixels it skips
            // keep the background that decodeDib laid down.
            x += d[p];
            line += d[p + 1];
            p += 2;
        } else {
            // Five literal pixels take 3 bytes in 4-bit data, padded to 4, or 5 bytes in 8-bit
            // data, padded to 6.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            // A run cut off by the end of the data still draws the pixels whose bytes are present;
            // the padding test after the loop then stops decoding.
            const size_t have = n - p < bytes ? n - p : bytes;
            for (unsigned k = 0; k < value && x + k < width; ++k) {
                size_t at = four ? k / 2 : k;
                if (at >= have) break;
                unsigned b = d[p + at];
                put(x + k, four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            x += value;
            if (n - p < padded) break;  // the data ends inside the run
            p += padded;
        }
    }
}

}  // namespace

// The header is copied out because `packed` need not be aligned. The pointers set in `dib` point
// into `packed`, which must stay alive while they are used. After a refusal `dib` may already hold
// the new header.
bool splitPackedDib(const uint8_t* packed, size_t size, DibSource& dib) {
    if (!packed || size < sizeof(BITMAPINFOHEADER)) return false;
    std::memcpy(&dib.header, packed, sizeof dib.header);
    const BITMAPINFOHEADER& h = dib.header;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
    uint64_t entries = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? uint64_t{1} << h.biBitCount : 0);
    // Computed in 64 bits so that a huge biClrUsed cannot wrap past the size test. With a 40-byte
    // header, 8 bits and biClrUsed 0, the pixels start at 40 + 4 * 256 = 1064.
    uint64_t tableEnd = uint64_t{h.biSize} + 4 * entries;
    if (tableEnd > size) return false;
    dib.colors = packed + h.biSize;
    dib.colorBytes = static_cast<size_t>(4 * entries);
    dib.bits = packed + tableEnd;
    dib.bitsSize = static_cast<size_t>(size - tableEnd);
    return true;
}

// Every check comes before the allocation, and `out` is assigned only at the end, so a refusal
// leaves it as it was.
bool decodeDib(const DibSource& dib, int bpp, const uint32_t* palette, int paletteCount, Surface& out) {
    const BITMAPINFOHEADER& h = dib.header;
    if (bpp != 4 && bpp != 8 && bpp != 32) return false;
    if (bpp != 32 && (!palette || paletteCount <= 0)) return false;
    const int bits = h.biBitCount;
    const bool rle8 = h.biCompression == kRle8, rle4 = h.biCompression == kRle4;
    if (h.biCompression == kRgb) {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    } else if (!(rle8 && bits == 8) && !(rle4 && bits == 4)) {
        return false;
    }
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0) return false;
    const bool topDown = h.biHeight < 0;
    // Negated in 64 bits, since the lowest 32-bit height has no positive counterpart.
    const int64_t height64 = topDown ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (height64 > kMaxDibSide || (topDown && (rle8 || rle4))) return false;
    const int width = h.biWidth, height = static_cast<int>(height64);
    if (!dib.bits) return false;
    if (h.biCompression == kRgb) {
        const uint64_t stride = (uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4;
        // Uncompressed data must be complete. Run-length data has no size known beforehand, so
        // decodeRle checks its bounds as it goes.
        if (dib.bitsSize < stride * height) return false;
    }

    Surface s;
    try {
        s.reset(width, height, bpp);
    } catch (const std::bad_alloc&) {
        return false;
    }
    PixelSink sink(s, bpp, palette, paletteCount);
    // The table must be set before either decoder or the background fill runs, as all of them read
    // pixels through it.
    if (bits <= 8) {
        uint64_t entries = h.biClrUsed ? h.biClrUsed : uint64_t{1} << bits;
        if (entries > (uint64_t{1} << bits)) entries = uint64_t{1} << bits;
        // With 4 bits, biClrUsed 200 and 40 table bytes, the count drops from 200 to 16 and then
        // to 10; indexes 10 to 15 show black.
        if (entries > dib.colorBytes / 4) entries = dib.colorBytes / 4;
        sink.setTable(dib.colors, dib.colors ? static_cast<size_t>(entries) : 0);
    }
    if (rle8 || rle4) {
        // Pixels that no run reaches keep colour index 0.
        if (sink.indexed(0) != 0) sink.fill(sink.indexed(0));
        decodeRle(dib, width, height, rle4, sink);
    } else {
        decodeRgb(dib, width, height, topDown, sink);
    }
    out = std::move(s);
    return true;
}

}  // namespace platform
