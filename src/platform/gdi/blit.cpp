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
    Target dt;
    Target st;
    Rop rop;
};

// Both steps are inlined: a grain copy is small enough to feel every call.
__attribute__((always_inline)) inline bool prepare(HDC hdcDest, HDC hdcSrc, DWORD code, Transfer& x) {
    if (!ropOf(code, x.rop)) return false;
    x.dst = dcOf(hdcDest);
    if (!x.dst || !resolveTarget(*x.dst, x.dt)) return false;
    if (!ropReadsSource(x.rop)) return true;
    x.src = dcOf(hdcSrc);
    return x.src && resolveTarget(*x.src, x.st);
}

__attribute__((always_inline)) inline BOOL transfer(Transfer& x, int64_t dx, int64_t dy, int w, int h, int64_t sx,
                                                    int64_t sy) {
    if (!ropReadsSource(x.rop))
        return fillOnly(x.dt, BlitRequest{dx + x.dt.originX, dy + x.dt.originY, w, h, 0, 0}, x.rop);
    const BlitRequest req{dx + x.dt.originX, dy + x.dt.originY, w, h, sx + x.st.originX, sy + x.st.originY};
    // Source pixels outside the source leave their destination pixels as they were.
    BlitArea a;
    if (!clipBlit(x.dt.clip, &x.st.clip, req, a)) return TRUE;
    uint32_t lut[256];
    blitSurface(*x.dt.surface, x.st.surface, a, x.rop,
                conversionFor(*x.src, x.st.surface->bpp, *x.dst, x.dt.surface->bpp, lut));
    damage(x.dt, RECT{a.dx, a.dy, a.dx + a.w, a.dy + a.h});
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
    uint32_t lut[256];
    PixelConversion conv = conversionFor(*x.src, x.st.surface->bpp, *x.dst, x.dt.surface->bpp, lut);
    RECT changed;
    if (stretchSurface(*x.dt.surface, x.dt.clip, int64_t{nXDest} + x.dt.originX, int64_t{nYDest} + x.dt.originY,
                       nWidthDest, nHeightDest, *x.st.surface, x.st.clip, int64_t{nXSrc} + x.st.originX,
                       int64_t{nYSrc} + x.st.originY, nWidthSrc, nHeightSrc, x.rop, conv, changed))
        damage(x.dt, changed);
    return TRUE;
}
