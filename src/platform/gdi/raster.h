// Raster operations on surfaces, a row at a time: format conversion, clipping, block transfers,
// nearest-neighbour stretching and solid fills. No handles here; the callers resolve those.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/colormap.h"
#include "platform/gdi/surface.h"
#include "platform/win/base.h"

namespace platform {

enum class Rop : uint8_t { Copy, NotCopy, And, Paint, Invert, Black, White };

// The raster operations we draw; false for any other code.
inline bool ropOf(uint32_t code, Rop& rop) {
    // The copy first: it is nearly every call.
    if (code == 0x00CC0020) {
        rop = Rop::Copy;
        return true;
    }
    switch (code) {
        case 0x00330008: rop = Rop::NotCopy; return true;
        case 0x008800C6: rop = Rop::And; return true;
        case 0x00EE0086: rop = Rop::Paint; return true;
        case 0x00660046: rop = Rop::Invert; return true;
        case 0x00000042: rop = Rop::Black; return true;
        case 0x00FF0062: rop = Rop::White; return true;
        default: return false;
    }
}
inline bool ropReadsSource(Rop r) { return r != Rop::Black && r != Rop::White; }

// Every bit a pixel of the format holds: what WHITENESS writes and NOT keeps.
inline uint32_t pixelMask(int bpp) {
    switch (bpp) {
        case 32: return 0xFFFFFF;
        case 8: return 0xFF;
        case 4: return 0x0F;
        default: return 0x01;
    }
}

// How source pixels become destination pixels when the formats differ.
struct PixelConversion {
    enum class Kind : uint8_t {
        None,      // same format
        ToMono,    // colour to monochrome: `key` becomes 1, everything else 0
        FromMono,  // monochrome to colour: 0 becomes `zero`, 1 becomes `one`
        Lookup,    // indexed to anything: lut[index]
        Nearest,   // 32-bit to indexed: nearest entry of `palette`
    };
    Kind kind = Kind::None;
    uint32_t key = 0;
    uint32_t zero = 0;
    uint32_t one = 0;
    const uint32_t* lut = nullptr;  // 256 destination pixels
    NearestCache* cache = nullptr;  // already reset to the destination palette
};

// Converts n pixels of format srcBpp at src into format dstBpp at dst.
void convertRow(const PixelConversion& conv, int srcBpp, int dstBpp, const uint8_t* src, uint8_t* dst, int n);

// dst = rop(dst, src) over n pixels of one format.
void ropRow(Rop rop, int bpp, uint8_t* dst, const uint8_t* src, int n);

// A block transfer of w x h pixels from (sx, sy) to (dx, dy), both in surface coordinates.
struct BlitArea {
    int dx, dy, w, h, sx, sy;
};
// The same before clipping: callers add origins to any int, so this is wider.
struct BlitRequest {
    int64_t dx, dy, w, h, sx, sy;
};

// The destination pixels of the request inside dstClip whose source pixel lies inside srcClip
// (no source clip for operations without a source). False when nothing is left.
inline bool clipBlit(const RECT& dstClip, const RECT* srcClip, const BlitRequest& in, BlitArea& out) {
    if (in.w <= 0 || in.h <= 0) return false;
    int64_t l = std::max<int64_t>(in.dx, dstClip.left);
    int64_t t = std::max<int64_t>(in.dy, dstClip.top);
    int64_t r = std::min<int64_t>(in.dx + in.w, dstClip.right);
    int64_t b = std::min<int64_t>(in.dy + in.h, dstClip.bottom);
    if (srcClip) {
        const int64_t ox = in.dx - in.sx, oy = in.dy - in.sy;
        l = std::max<int64_t>(l, srcClip->left + ox);
        t = std::max<int64_t>(t, srcClip->top + oy);
        r = std::min<int64_t>(r, srcClip->right + ox);
        b = std::min<int64_t>(b, srcClip->bottom + oy);
    }
    if (l >= r || t >= b) return false;
    out.dx = static_cast<int>(l);
    out.dy = static_cast<int>(t);
    out.w = static_cast<int>(r - l);
    out.h = static_cast<int>(b - t);
    out.sx = static_cast<int>(in.sx + (l - in.dx));
    out.sy = static_cast<int>(in.sy + (t - in.dy));
    return true;
}

// A plain copy of an area already clipped to both surfaces of one format, the effects' grain
// copies among them. src may be dst; overlap is handled.
void copySurface(Surface& dst, const Surface& src, const BlitArea& a);

// Transfers an area already clipped to both surfaces. src may be dst; overlap is handled.
// src is ignored for operations that read no source.
void blitSurface(Surface& dst, const Surface* src, const BlitArea& a, Rop rop, const PixelConversion& conv);

// Nearest-neighbour stretch of the source rectangle (sx, sy, sw, sh) onto (dx, dy, dw, dh); sizes
// positive. Only destination pixels inside dstClip whose source pixel lies inside srcClip are
// written. The destination pixels written are returned in `changed` (false: none).
bool stretchSurface(Surface& dst, const RECT& dstClip, int64_t dx, int64_t dy, int dw, int dh, const Surface& src,
                    const RECT& srcClip, int64_t sx, int64_t sy, int sw, int sh, Rop rop,
                    const PixelConversion& conv, RECT& changed);

// Fills a rectangle already inside the surface with one pixel value.
void fillSurface(Surface& s, const RECT& r, uint32_t pixel);

// Intersection of two rectangles; false when empty.
inline bool intersectRect(const RECT& a, const RECT& b, RECT& out) {
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top > b.top ? a.top : b.top;
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return out.left < out.right && out.top < out.bottom;
}

inline RECT surfaceBounds(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

}  // namespace platform
