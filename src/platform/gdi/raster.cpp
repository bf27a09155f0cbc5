/*
 * Copies, combines, converts, stretches and fills rows of pixels on surfaces whose pixels take
 * four bytes (32-bit) or one byte (the other formats). A plain copy goes straight to copySurface,
 * which picks a block size by processor and a row order by overlap. Other transfers in blitSurface
 * and stretchSurface bring each source row into the target's format with convertRow where needed,
 * then merge it with ropRow. Both borrow the same static scratch rows, so two such transfers must
 * not run at the same time. Coordinates arrive already clipped, except in stretchSurface, which
 * trims its own range.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Scratch rows, kept between calls so that transfers do not allocate.
uint8_t* scratch(int which, size_t bytes) {
    // The two buffers grow but never shrink. A returned pointer holds until a later call asks for
    // more bytes of the same row, and the contents are whatever the last transfer left there.
    static std::vector<uint8_t> rows[2];
    if (rows[which].size() < bytes) rows[which].resize(bytes);
    return rows[which].data();
}

// Whole rows in vector blocks of V (16 bytes everywhere, 32 with AVX2), two at a time, then
// bytes. The operation is a template argument so that no vector crosses a call.
template <typename V, Rop R>
__attribute__((always_inline)) inline void combineRow(uint8_t* __restrict d, const uint8_t* __restrict s, size_t n,
                                                      uint64_t mask) {
    // The 64-bit mask goes into every lane, so one vector covers several pixels whatever their
    // format.
    constexpr size_t kLanes = sizeof(V) / sizeof(uint64_t);
    V m;
    for (size_t k = 0; k < kLanes; ++k) m[k] = mask;
    size_t i = 0;
    // Each round needs two full blocks. With 32-byte blocks and n = 100, one round does 64 bytes
    // and the byte loop below does the other 36. The fixed-size memcpy calls are loads and stores
    // that put no alignment demand on the rows.
    for (; i + 2 * sizeof(V) <= n; i += 2 * sizeof(V)) {
        V a0, a1, b0, b1;
        std::memcpy(&a0, d + i, sizeof a0);
        std::memcpy(&a1, d + i + sizeof(V), sizeof a1);
        std::memcpy(&b0, s + i, sizeof b0);
        std::memcpy(&b1, s + i + sizeof(V), sizeof b1);
        if constexpr (R == Rop::And) {
            a0 &= b0;
            a1 &= b1;
        } else if constexpr (R == Rop::Paint) {
            a0 |= b0;
            a1 |= b1;
        } else if constexpr (R == Rop::Invert) {
            a0 ^= b0;
            a1 ^= b1;
        } else {
            // NOT ignores the old target and clears the bits the format does not use: a 4-bit
            // pixel 0x05 inverts to 0xFA and is stored as 0x0A.
            a0 = ~b0 & m;
            a1 = ~b1 & m;
        }
        std::memcpy(d + i, &a0, sizeof a0);
        std::memcpy(d + i + sizeof(V), &a1, sizeof a1);
    }
    // i starts at a multiple of 8 here, so i & 7 picks the mask byte that belongs to this
    // position. For 32-bit pixels, i = 3 shifts the mask by 24 and gets 0x00, which keeps the
    // unused fourth byte zero, as the vector loop does.
    for (; i < n; ++i) {
        const uint8_t y = s[i];
        if constexpr (R == Rop::And) d[i] &= y;
        else if constexpr (R == Rop::Paint) d[i] |= y;
        else if constexpr (R == Rop::Invert) d[i] ^= y;
        else d[i] = static_cast<uint8_t>(~y & (mask >> (8 * (i & 7))));
    }
}

typedef uint64_t Block16 __attribute__((vector_size(16)));

template <typename V>
__attribute__((always_inline)) inline void combineAny(Rop rop, uint8_t* d, const uint8_t* s, size_t n, uint64_t mask) {
    // Turns the run-time operation into a template argument once per row. The default stands for
    // NotCopy, so Copy, Black and White must not come this way; ropRow handles those itself.
    switch (rop) {
        case Rop::And: combineRow<V, Rop::And>(d, s, n, mask); break;
        case Rop::Paint: combineRow<V, Rop::Paint>(d, s, n, mask); break;
        case Rop::Invert: combineRow<V, Rop::Invert>(d, s, n, mask); break;
        default: combineRow<V, Rop::NotCopy>(d, s, n, mask); break;
    }
}

void combineSse(Rop rop, uint8_t* d, const uint8_t* s, size_t n, uint64_t mask) {
    combineAny<Block16>(rop, d, s, n, mask);
}

// Copies n >= sizeof(V) bytes between rows that do not overlap, in blocks of V, the last block
// overlapping the one before.
template <typename V>
__attribute__((always_inline)) inline void copyBlocks(uint8_t* __restrict d, const uint8_t* __restrict s, size_t n) {
    constexpr size_t K = sizeof(V);
    V a, b;
    size_t i = 0;
    // With K = 16 and n = 60, this loop copies bytes 0-31 and the tail copies 32-47 and 44-59.
    // With n = 40, the tail is the single block 24-39. Bytes written twice get the same value. A
    // row shorter than K would make n - K reach before its start.
    for (; i + 2 * K <= n; i += 2 * K) {
        std::memcpy(&a, s + i, K);
        std::memcpy(&b, s + i + K, K);
        std::memcpy(d + i, &a, K);
        std::memcpy(d + i + K, &b, K);
    }
    if (i + K < n) {
        std::memcpy(&a, s + i, K);
        std::memcpy(&b, s + n - K, K);
        std::memcpy(d + i, &a, K);
        std::memcpy(d + n - K, &b, K);
    } else if (i < n) {
        std::memcpy(&a, s + n - K, K);
        std::memcpy(d + n - K, &a, K);
    }
}

// Rows of up to kInlineRow bytes are copied in line, with no call: that is what keeps the
// effects' small grain copies cheap. Longer rows go to memcpy, which knows the caches.
constexpr size_t kInlineRow = 512;

// Calls copy(d, s) for each of h rows, stepping by the strides (bottom-up when they are negative).
template <typename F>
__attribute__((always_inline)) inline void eachRow(uint8_t* d, const uint8_t* s, ptrdiff_t dStride, ptrdiff_t sStride,
                                                   int h, F copy) {
    for (; h > 0; --h, d += dStride, s += sStride) copy(d, s);
}

// The row length is looked at once, not for every row: a grain's rows are all alike.
template <typename V>
__attribute__((always_inline)) inline void copyRows(Surface& dst, const Surface& src, const BlitArea& a) {
    const size_t B = static_cast<size_t>(dst.bytesPerPixel());
    const size_t n = static_cast<size_t>(a.w) * B;
    ptrdiff_t dStride = dst.stride, sStride = src.stride;
    uint8_t* d = dst.row(a.dy) + static_cast<size_t>(a.dx) * B;
    const uint8_t* s = src.row(a.sy) + static_cast<size_t>(a.sx) * B;
    const bool same = &src == &dst;
    // Within one surface only a row and itself can overlap.
    if (same && a.dy == a.sy) {
        // A sideways move within one row can overlap itself, which the block copies are not
        // allowed to do; memmove copes with it in either direction.
        eachRow(d, s, dStride, sStride, a.h, [n](uint8_t* d, const uint8_t* s) { std::memmove(d, s, n); });
        return;
    }
    // Rows of the same surface go bottom-up when the target lies below the source, so that no
    // source row is overwritten before it is read.
    if (same && a.dy > a.sy) {
        // Starts at the last row and walks back. Moving 4 rows from row 3 to row 5 copies 6 to 8,
        // 5 to 7, 4 to 6 and 3 to 5; top-down, the first copy would overwrite source row 5 before
        // it was read.
        d += (a.h - 1) * dStride;
        s += (a.h - 1) * sStride;
        dStride = -dStride;
        sStride = -sStride;
    }
    // Each branch below passes its own lambda type, so eachRow is instantiated with that copy
    // built into its loop. The order of the tests also guarantees copyBlocks a row at least as
    // long as its block.
    auto rows = [&](auto copy) { eachRow(d, s, dStride, sStride, a.h, copy); };
    if (n == sizeof(V)) {
        rows([](uint8_t* __restrict d, const uint8_t* __restrict s) {
            V v;
            std::memcpy(&v, s, sizeof v);
            std::memcpy(d, &v, sizeof v);
        });
    } else if (n > kInlineRow) {
        rows([n](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, n); });
    } else if (n >= sizeof(V)) {
        rows([n](uint8_t* d, const uint8_t* s) { copyBlocks<V>(d, s, n); });
    } else if (n >= sizeof(Block16)) {
        rows([n](uint8_t* d, const uint8_t* s) { copyBlocks<Block16>(d, s, n); });
    } else if (n >= 8) {
        rows([n](uint8_t* d, const uint8_t* s) { copyBlocks<uint64_t>(d, s, n); });
    } else if (n >= 4) {
        rows([n](uint8_t* d, const uint8_t* s) { copyBlocks<uint32_t>(d, s, n); });
    } else {
        // One to three bytes remain here, which only the formats with one byte per pixel can give.
        rows([n](uint8_t* d, const uint8_t* s) {
            for (size_t i = 0; i < n; ++i) d[i] = s[i];
        });
    }
}

void copyRowsSse(Surface& dst, const Surface& src, const BlitArea& a) { copyRows<Block16>(dst, src, a); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
typedef uint64_t Block32 __attribute__((vector_size(32)));

// Settled as the program loads: grain copies ask on every call.
const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
// Code that runs before this file's initialisers sees false and takes the 16-byte path, which
// gives the same pixels.
bool hasAvx2() { return avx2; }

// The target attribute permits AVX2 instructions in this function alone, and the templates are
// forced inline so that they are compiled under it. Call it only after hasAvx2() has said yes, as
// other processors would stop on an illegal instruction.
__attribute__((target("avx2"))) void combineAvx2(Rop rop, uint8_t* d, const uint8_t* s, size_t n, uint64_t mask) {
    combineAny<Block32>(rop, d, s, n, mask);
}

__attribute__((target("avx2"))) void copyRowsAvx2(Surface& dst, const Surface& src, const BlitArea& a) {
    copyRows<Block32>(dst, src, a);
}

void combine(Rop rop, uint8_t* d, const uint8_t* s, size_t n, uint64_t mask) {
    if (hasAvx2())
        combineAvx2(rop, d, s, n, mask);
    else
        combineSse(rop, d, s, n, mask);
}
#else
void combine(Rop rop, uint8_t* d, const uint8_t* s, size_t n, uint64_t mask) { combineSse(rop, d, s, n, mask); }
#endif

// The NOT mask of a format, repeated over 64 bits.
uint64_t wideMask(int bpp) {
    // Must agree with pixelMask in raster.h: 32-bit repeats its mask twice, the one-byte formats
    // eight times.
    switch (bpp) {
        case 32: return 0x00FFFFFF00FFFFFFull;
        case 8: return 0xFFFFFFFFFFFFFFFFull;
        case 4: return 0x0F0F0F0F0F0F0F0Full;
        default: return 0x0101010101010101ull;
    }
}

// n counts pixels, not bytes. In the one-byte formats only the low 8 bits of the pixel value are
// used.
void fillRow(uint8_t* d, int bpp, int n, uint32_t pixel) {
    if (bpp == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(d);
        std::fill(p, p + n, pixel);
    } else {
        std::memset(d, static_cast<int>(pixel & 0xFF), static_cast<size_t>(n));
    }
}

}  // namespace

void copySurface(Surface& dst, const Surface& src, const BlitArea& a) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (hasAvx2()) return copyRowsAvx2(dst, src, a);
#endif
    copyRowsSse(dst, src, a);
}

void convertRow(const PixelConversion& conv, int srcBpp, int dstBpp, const uint8_t* src, uint8_t* dst, int n) {
    using K = PixelConversion::Kind;
    switch (conv.kind) {
        case K::None:
            // Both formats are the same here, so the target's pixel size serves for the source
            // too.
            std::memcpy(dst, src, static_cast<size_t>(n) * (dstBpp == 32 ? 4 : 1));
            break;
        case K::ToMono:
            if (srcBpp == 32) {
                // The top byte is left out of the comparison, so 0xFF102030 still matches the key
                // 0x102030. The key itself must have a zero top byte, or nothing would match.
                const uint32_t* s = reinterpret_cast<const uint32_t*>(src);
                for (int i = 0; i < n; ++i) dst[i] = (s[i] & 0xFFFFFF) == conv.key;
            } else {
                uint8_t key = static_cast<uint8_t>(conv.key);
                for (int i = 0; i < n; ++i) dst[i] = src[i] == key;
            }
            break;
        case K::FromMono:
            if (dstBpp == 32) {
                uint32_t* d = reinterpret_cast<uint32_t*>(dst);
                for (int i = 0; i < n; ++i) d[i] = src[i] ? conv.one : conv.zero;
            } else {
                uint8_t zero = static_cast<uint8_t>(conv.zero), one = static_cast<uint8_t>(conv.one);
                for (int i = 0; i < n; ++i) dst[i] = src[i] ? one : zero;
            }
            break;
        case K::Lookup:
            if (dstBpp == 32) {
                // A source byte indexes the table unchecked, hence its 256 entries even for
                // formats with fewer colours.
                uint32_t* d = reinterpret_cast<uint32_t*>(dst);
                for (int i = 0; i < n; ++i) d[i] = conv.lut[src[i]];
            } else {
                for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(conv.lut[src[i]]);
            }
            break;
        case K::Nearest: {
            // This kind assumes a 32-bit source and a target of one byte per pixel; neither format
            // argument is looked at.
            const uint32_t* s = reinterpret_cast<const uint32_t*>(src);
            for (int i = 0; i < n; ++i) dst[i] = conv.cache->lookup(s[i]);
            break;
        }
    }
}

void ropRow(Rop rop, int bpp, uint8_t* dst, const uint8_t* src, int n) {
    size_t bytes = static_cast<size_t>(n) * (bpp == 32 ? 4 : 1);
    uint64_t mask = wideMask(bpp);
    switch (rop) {
        // Copy tolerates overlapping rows, but the operations sent to combine do not: their
        // pointers are declared __restrict, so callers must pass a source row apart from the
        // target.
        case Rop::Copy: std::memmove(dst, src, bytes); break;
        case Rop::NotCopy:
        case Rop::And:
        case Rop::Paint:
        case Rop::Invert: combine(rop, dst, src, bytes, mask); break;
        // Black and White never touch src, which may therefore be null.
        case Rop::Black: fillRow(dst, bpp, n, 0); break;
        case Rop::White: fillRow(dst, bpp, n, pixelMask(bpp)); break;
    }
}

void blitSurface(Surface& dst, const Surface* src, const BlitArea& a, Rop rop, const PixelConversion& conv) {
    const int dB = dst.bytesPerPixel();
    if (!ropReadsSource(rop) || !src) {
        // An operation that needs a source but was given none draws nothing.
        if (ropReadsSource(rop)) return;
        for (int y = 0; y < a.h; ++y) ropRow(rop, dst.bpp, dst.row(a.dy + y) + static_cast<size_t>(a.dx) * dB, nullptr, a.w);
        return;
    }
    const bool convert = conv.kind != PixelConversion::Kind::None;
    if (rop == Rop::Copy && !convert) return copySurface(dst, *src, a);
    const int sB = src->bytesPerPixel();
    const bool same = src == &dst;
    // As in copyRows: bottom-up when the target lies below the source.
    const bool upward = same && a.dy > a.sy;
    // Four bytes per pixel is the largest format, so the row fits before and after conversion. A
    // transfer within one surface needs the detour as well, because its source and target rows may
    // overlap.
    uint8_t* tmp = (convert || same) ? scratch(0, static_cast<size_t>(a.w) * 4) : nullptr;
    for (int i = 0; i < a.h; ++i) {
        // With h = 3, an upward transfer visits rows 2, 1, 0.
        int y = upward ? a.h - 1 - i : i;
        uint8_t* d = dst.row(a.dy + y) + static_cast<size_t>(a.dx) * dB;
        const uint8_t* s = src->row(a.sy + y) + static_cast<size_t>(a.sx) * sB;
        if (convert) {
            convertRow(conv, src->bpp, dst.bpp, s, tmp, a.w);
            s = tmp;
        } else if (tmp) {
            // Taking the source row aside settles overlap within a row; the row order above
            // settles it between rows.
            std::memcpy(tmp, s, static_cast<size_t>(a.w) * sB);
            s = tmp;
        }
        ropRow(rop, dst.bpp, d, s, a.w);
    }
}

bool stretchSurface(Surface& dst, const RECT& dstClip, int64_t dx, int64_t dy, int dw, int dh, const Surface& src,
                    const RECT& srcClip, int64_t sx, int64_t sy, int sw, int sh, Rop rop,
                    const PixelConversion& conv, RECT& changed) {
    // Besides refusing empty or mirrored sizes, this keeps the divisor in srcAt above zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    // Destination pixel i samples the source pixel under its centre.
    // (128-bit: positions and sizes may be any int.)
    auto srcAt = [](int64_t origin, int64_t i, int64_t s, int64_t d) {
        // Shrinking 4 pixels to 2 samples pixels 1 and 3: (1 * 4) / 4 and (3 * 4) / 4. Enlarging 2
        // to 4 samples 0, 0, 1, 1.
        return static_cast<int64_t>(origin + (static_cast<__int128>(2 * i + 1) * s) / (2 * d));
    };
    // i and j count from the target rectangle's own corner: with dx = -5 and a clip starting at 0,
    // i0 is 5. Cutting to the target clip first limits the trimming loops that follow to the
    // clip's size, however large the stretch.
    int64_t i0 = std::max<int64_t>(0, dstClip.left - dx);
    int64_t i1 = std::min<int64_t>(dw, dstClip.right - dx);
    int64_t j0 = std::max<int64_t>(0, dstClip.top - dy);
    int64_t j1 = std::min<int64_t>(dh, dstClip.bottom - dy);
    while (i0 < i1 && srcAt(sx, i0, sw, dw) < srcClip.left) ++i0;
    while (i0 < i1 && srcAt(sx, i1 - 1, sw, dw) >= srcClip.right) --i1;
    while (j0 < j1 && srcAt(sy, j0, sh, dh) < srcClip.top) ++j0;
    while (j0 < j1 && srcAt(sy, j1 - 1, sh, dh) >= srcClip.bottom) --j1;
    if (i0 >= i1 || j0 >= j1) return false;
    // Sample positions grow with i, so every position between the two trimmed ends is valid.
    const int n = static_cast<int>(i1 - i0);
    // The source columns are the same for every row, so they are worked out once and kept in a
    // vector reused between calls.
    static std::vector<int> columns;
    columns.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) columns[k] = static_cast<int>(srcAt(sx, i0 + k, sw, dw));
    const int sB = src.bytesPerPixel();
    const int dB = dst.bytesPerPixel();
    // Gathering and converting need separate rows: widening one-byte pixels to four in place would
    // overwrite pixels not yet read.
    uint8_t* gathered = scratch(0, static_cast<size_t>(n) * 4);
    uint8_t* converted = scratch(1, static_cast<size_t>(n) * 4);
    const bool convert = conv.kind != PixelConversion::Kind::None;
    for (int64_t j = j0; j < j1; ++j) {
        // When enlarging, neighbouring target rows can land on the same source row, which is then
        // gathered again.
        int y = static_cast<int>(srcAt(sy, j, sh, dh));
        const uint8_t* srow = src.row(y);
        if (sB == 4) {
            const uint32_t* s32 = reinterpret_cast<const uint32_t*>(srow);
            uint32_t* g = reinterpret_cast<uint32_t*>(gathered);
            for (int k = 0; k < n; ++k) g[k] = s32[columns[k]];
        } else {
            for (int k = 0; k < n; ++k) gathered[k] = srow[columns[k]];
        }
        const uint8_t* s = gathered;
        if (convert) {
            convertRow(conv, src.bpp, dst.bpp, gathered, converted, n);
            s = converted;
        }
        // dx may be negative, but dx + i0 is not left of the target clip, so the offset is taken
        // from the sum.
        ropRow(rop, dst.bpp, dst.row(static_cast<int>(dy + j)) + static_cast<size_t>(dx + i0) * dB, s, n);
    }
    // Set only on success; the early returns leave the caller's rectangle as it was.
    changed = RECT{static_cast<int>(dx + i0), static_cast<int>(dy + j0), static_cast<int>(dx + i1),
                   static_cast<int>(dy + j1)};
    return true;
}

// A rectangle with top at or below bottom fills nothing, but left must not exceed right, since the
// width becomes an unsigned byte count in fillRow.
void fillSurface(Surface& s, const RECT& r, uint32_t pixel) {
    const int B = s.bytesPerPixel();
    for (int y = r.top; y < r.bottom; ++y)
        fillRow(s.row(y) + static_cast<size_t>(r.left) * B, s.bpp, r.right - r.left, pixel);
}

}  // namespace platform
