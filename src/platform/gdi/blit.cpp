// Block transfers between device contexts: BitBlt, StretchBlt and the transfer observer.
#include "platform/gdi/objects.h"

namespace platform {
namespace {

ZEPHYR_BLT_OBSERVER g_observer = nullptr;

// Operations without a source over the destination rectangle.
BOOL fillOnly(const Target& dt, const BlitRequest& req, Rop rop) {
    BlitArea a;
    if (!clipBlit(dt.clip, nullptr, req, a)) return TRUE;
    blitSurface(*dt.surface, nullptr, a, rop, PixelConversion{});
    damage(dt, RECT{a.dx, a.dy, a.dx + a.w, a.dy + a.h});
    return TRUE;
}

// The destination and (for operations that read one) the source of a transfer; filled by
// prepare as far as the operation needs.
struct Transfer {
    DcObject* dst;
    DcObject* src;
    const Target* dt;
    const Target* st;
    Rop rop;
};

// Both steps are inlined: a grain copy is small enough to feel every call.
__attribute__((always_inline)) inline bool prepare(HDC hdcDest, HDC hdcSrc, DWORD code, Transfer& x) {
    if (!ropOf(code, x.rop)) return false;
    x.dst = dcOf(hdcDest);
    if (!x.dst || !(x.dt = targetOf(*x.dst))) return false;
    if (!ropReadsSource(x.rop)) return true;
    x.src = dcOf(hdcSrc);
    return x.src && (x.st = targetOf(*x.src));
}

// Between surfaces of different formats, which needs a table; out of line, so that the copies
// between surfaces of one format carry none.
__attribute__((noinline)) void convertingBlit(const Transfer& x, const BlitArea& a) {
    uint32_t lut[256];
    blitSurface(*x.dt->surface, x.st->surface, a, x.rop,
                conversionBetween(*x.src, x.st->surface->bpp, *x.dst, x.dt->surface->bpp, lut));
}

__attribute__((always_inline)) inline BOOL transfer(const Transfer& x, int64_t dx, int64_t dy, int w, int h,
                                                    int64_t sx, int64_t sy) {
    const Target& dt = *x.dt;
    if (!ropReadsSource(x.rop)) return fillOnly(dt, BlitRequest{dx + dt.originX, dy + dt.originY, w, h, 0, 0}, x.rop);
    const Target& st = *x.st;
    const BlitRequest req{dx + dt.originX, dy + dt.originY, w, h, sx + st.originX, sy + st.originY};
    // Source pixels outside the source leave their destination pixels as they were.
    BlitArea a;
    if (!clipBlit(dt.clip, &st.clip, req, a)) return TRUE;
    if (st.surface->bpp != dt.surface->bpp)
        convertingBlit(x, a);
    else if (x.rop == Rop::Copy)
        copySurface(*dt.surface, *st.surface, a);
    else
        blitSurface(*dt.surface, st.surface, a, x.rop, PixelConversion{});
    damage(dt, RECT{a.dx, a.dy, a.dx + a.w, a.dy + a.h});
    return TRUE;
}

}  // namespace
}  // namespace platform

using namespace platform;

void ZephyrObserveBlits(ZEPHYR_BLT_OBSERVER observer) { g_observer = observer; }

BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc, int nYSrc,
            DWORD dwRop) {
    if (g_observer) g_observer(hdcDest, nXDest, nYDest, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, nWidth, nHeight, dwRop);
    ensureStarted();
    Transfer x;
    if (!prepare(hdcDest, hdcSrc, dwRop, x)) return FALSE;
    if (nWidth <= 0 || nHeight <= 0) return TRUE;
    return transfer(x, nXDest, nYDest, nWidth, nHeight, nXSrc, nYSrc);
}

BOOL StretchBlt(HDC hdcDest, int nXDest, int nYDest, int nWidthDest, int nHeightDest, HDC hdcSrc, int nXSrc,
                int nYSrc, int nWidthSrc, int nHeightSrc, DWORD dwRop) {
    if (g_observer)
        g_observer(hdcDest, nXDest, nYDest, nWidthDest, nHeightDest, hdcSrc, nXSrc, nYSrc, nWidthSrc, nHeightSrc,
                   dwRop);
    ensureStarted();
    Transfer x;
    if (!prepare(hdcDest, hdcSrc, dwRop, x)) return FALSE;
    // Mirroring (negative sizes) is not drawn.
    if (nWidthDest < 0 || nHeightDest < 0 || nWidthSrc < 0 || nHeightSrc < 0) return FALSE;
    if (nWidthDest == 0 || nHeightDest == 0) return TRUE;
    if (!ropReadsSource(x.rop) || (nWidthDest == nWidthSrc && nHeightDest == nHeightSrc))
        return transfer(x, nXDest, nYDest, nWidthDest, nHeightDest, nXSrc, nYSrc);
    if (nWidthSrc == 0 || nHeightSrc == 0) return TRUE;
    const Target &dt = *x.dt, &st = *x.st;
    uint32_t lut[256];
    PixelConversion conv = conversionFor(*x.src, st.surface->bpp, *x.dst, dt.surface->bpp, lut);
    RECT changed;
    if (stretchSurface(*dt.surface, dt.clip, int64_t{nXDest} + dt.originX, int64_t{nYDest} + dt.originY, nWidthDest,
                       nHeightDest, *st.surface, st.clip, int64_t{nXSrc} + st.originX, int64_t{nYSrc} + st.originY,
                       nWidthSrc, nHeightSrc, x.rop, conv, changed))
        damage(dt, changed);
    return TRUE;
}
