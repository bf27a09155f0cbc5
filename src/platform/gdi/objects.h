// Drawing objects behind the handles (device contexts, bitmaps, brushes, fonts, palettes) and
// the helpers that the drawing calls share.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/start.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/surface.h"
#include "platform/win/gdi.h"

namespace platform {

struct BitmapObject {
    Surface surface;
    HDC owner = nullptr;  // the memory DC it is selected into; the stock bitmap has none
    bool stock = false;
};

struct BrushObject {
    COLORREF color = 0;
    bool hollow = false;
    bool stock = false;
};

struct FontObject {
    LOGFONT lf{};
    bool stock = false;
};

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
    std::vector<uint8_t> xlate;  // hardware index of each entry after the last realisation
    bool stock = false;
};

// What SaveDC keeps.
struct DcState {
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    bool paletteBackground = false;
    COLORREF text = 0x000000;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
};

// Where a DC draws: a surface, the DC's origin on it and the clip, all in surface coordinates;
// for a window DC whose top-level window is shown, where the surface lies on the screen.
struct Target {
    Surface* surface;
    int originX;
    int originY;
    RECT clip;  // inside the surface
    bool onScreen;  // its changes damage the screen
    int screenX;
    int screenY;
};

struct DcObject {
    bool window = false;  // from GetDC; otherwise a memory DC
    HWND hwnd = nullptr;
    DcState state;
    std::vector<DcState> saved;
    // The target as last resolved: a window DC's while windowChanges stays at targetAt, a memory
    // DC's until another bitmap is selected (targetAt 0).
    Target target;
    uint64_t targetAt = 0;
};

// The table of each kind of object. Inline, like the look-ups below: every drawing call resolves
// its handles through them.
template <typename T, int Kind>
HandleTable<T>& objectTable() {
    static HandleTable<T> t(Kind);
    return t;
}
inline HandleTable<DcObject>& dcTable() { return objectTable<DcObject, ZK_DC>(); }
inline HandleTable<BitmapObject>& bitmapTable() { return objectTable<BitmapObject, ZK_BITMAP>(); }
inline HandleTable<BrushObject>& brushTable() { return objectTable<BrushObject, ZK_BRUSH>(); }
inline HandleTable<FontObject>& fontTable() { return objectTable<FontObject, ZK_FONT>(); }
inline HandleTable<PaletteObject>& paletteTable() { return objectTable<PaletteObject, ZK_PALETTE>(); }

inline DcObject* dcOf(HDC h) { return dcTable().get(h); }
inline BitmapObject* bitmapOf(HBITMAP h) { return bitmapTable().get(h); }

// The format of the display's bitmaps: 4, 8 or 32.
int displayFormat();
// A new bitmap of a surface; null when the size is refused (sides 1 to 16384) or memory is short.
HBITMAP newBitmap(int width, int height, int bpp);
HBITMAP adoptBitmap(Surface&& surface);

// Stock objects exist from the first drawing call on and are not counted as live objects.
HBITMAP stockBitmap();
HBRUSH stockBrush(int index);
HFONT stockFont();
HPALETTE stockPalette();

// The DC's target, resolved again only when it may have moved; null when the DC has nothing to
// draw on (a window gone, a bitmap deleted). Inline: a grain copy resolves two on every call.
const Target* resolveTarget(DcObject& dc);
inline const Target* targetOf(DcObject& dc) {
    if (dc.targetAt != 0 && (!dc.window || dc.targetAt == windowChanges)) return &dc.target;
    return resolveTarget(dc);
}
inline void damage(const Target& t, const RECT& r) {
    if (t.onScreen && r.left < r.right && r.top < r.bottom)
        screenDamaged(RECT{r.left + t.screenX, r.top + t.screenY, r.right + t.screenX, r.bottom + t.screenY});
}

// A colour 0x00RRGGBB as a pixel of the format (nearest palette colour for indexed formats).
uint32_t pixelOfXrgb(uint32_t xrgb, int bpp);
// A COLORREF as a pixel of the format (nearest palette colour for indexed formats). The DC, if
// given, resolves PALETTEINDEX colours through its selected palette.
uint32_t pixelOf(COLORREF color, int bpp, const DcObject* dc = nullptr);
// A pixel of the format as 0x00RRGGBB.
uint32_t xrgbOfPixel(uint32_t pixel, int bpp);

// The 256 colours an 8-bit surface's indexes stand for: the hardware palette of the 8-bit display.
const uint32_t* palette256();
// Counts changes of palette256(), for caches of nearest colours.
uint32_t paletteGeneration();
// Nearest index of palette256() / of the 16 colours, cached.
uint8_t nearest256(uint32_t xrgb);
uint8_t nearest16(uint32_t xrgb);
// Resets the cache for 32-bit to indexed conversions of the format and returns it.
NearestCache& nearestCacheFor(int bpp);

// The conversion from pixels of the source format to the target's format for a transfer
// between the two DCs (monochrome rules take the source's background and the target's text and
// background colours). `lut` must hold 256 entries and outlive the conversion. Inline for the
// same format, which needs none: that is nearly every transfer, grain copies among them.
PixelConversion conversionBetween(const DcObject& src, int srcBpp, const DcObject& dst, int dstBpp, uint32_t* lut);
inline PixelConversion conversionFor(const DcObject& src, int srcBpp, const DcObject& dst, int dstBpp, uint32_t* lut) {
    return srcBpp == dstBpp ? PixelConversion{} : conversionBetween(src, srcBpp, dst, dstBpp, lut);
}

// A palette is going away: it can no longer be the realised one.
void forgetPalette(HPALETTE h);

}  // namespace platform
