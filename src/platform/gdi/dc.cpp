// Device contexts, the objects selected into them, bitmaps, brushes, fills and single pixels.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/colors.h"
#include "platform/gdi/objects.h"

namespace platform {

namespace {

// Handles of the objects made once for the process. The brushes are indexed by their stock
// constants, WHITE_BRUSH to NULL_BRUSH.
struct Stock {
    HBITMAP bitmap;
    HBRUSH brushes[6];
    HFONT font;
    HPALETTE palette;
};

// Stock objects are never deleted and do not count as live objects, so that leak counts do not
// depend on which call happened to create them.
template <typename T, typename H>
H addStock(HandleTable<T>& table, int kind, std::unique_ptr<T> object) {
    object->stock = true;
    H h = table.template add<H>(std::move(object));
    // Takes back the count that adding the object made.
    --liveCount(kind);
    return h;
}

// Builds the whole set on the first call and returns the same set afterwards. The functions that
// create DCs, bitmaps and brushes call it up front, so the stock objects enter their tables before
// the caller's object does.
const Stock& stock() {
    static const Stock s = [] {
        Stock k{};
        auto bm = std::make_unique<BitmapObject>();
        bm->surface.reset(1, 1, 1);
        k.bitmap = addStock<BitmapObject, HBITMAP>(bitmapTable(), ZK_BITMAP, std::move(bm));
        static const COLORREF colors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                           RGB(64, 64, 64), RGB(0, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            auto br = std::make_unique<BrushObject>();
            // The sixth brush has no colour of its own: it is the hollow one, which FillRect
            // accepts without drawing.
            if (i < 5) br->color = colors[i];
            br->hollow = i == NULL_BRUSH;
            k.brushes[i] = addStock<BrushObject, HBRUSH>(brushTable(), ZK_BRUSH, std::move(br));
        }
        auto f = std::make_unique<FontObject>();
        f->lf.lfHeight = 16;
        f->lf.lfWeight = FW_BOLD;
        std::strcpy(f->lf.lfFaceName, "System");
        k.font = addStock<FontObject, HFONT>(fontTable(), ZK_FONT, std::move(f));
        auto p = std::make_unique<PaletteObject>();
        for (int i = 0; i < 20; ++i) {
            uint32_t c = i < 10 ? kStaticColorsLow[i] : kStaticColorsHigh[i - 10];
            p->entries.push_back(PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                              static_cast<BYTE>(c), 0});
            // Ties each logical entry to its place in the hardware palette, where the static
            // colours sit at both ends: entry 9 maps to 9, entry 10 to 236 + 10 = 246 and entry 19
            // to 255.
            p->xlate.push_back(static_cast<uint8_t>(i < 10 ? i : 236 + i));
        }
        k.palette = addStock<PaletteObject, HPALETTE>(paletteTable(), ZK_PALETTE, std::move(p));
        return k;
    }();
    return s;
}

// Puts a bitmap into a memory DC; false (nothing changed) when another DC holds it.
bool selectBitmap(HDC hdc, DcObject& dc, HBITMAP h) {
    BitmapObject* bm = bitmapOf(h);
    if (!bm) return false;
    // An owner counts only while its DC still exists, so a stale owner handle does not block the
    // bitmap. The stock bitmap is exempt and may sit in many memory DCs at once.
    if (!bm->stock && bm->owner && bm->owner != hdc && dcOf(bm->owner)) return false;
    if (h == dc.state.bitmap) return true;
    // The old bitmap is given up only after all the checks have passed, so a refused selection
    // leaves both the DC and the ownership as they were.
    if (BitmapObject* old = bitmapOf(dc.state.bitmap); old && old->owner == hdc) old->owner = nullptr;
    if (!bm->stock) bm->owner = hdc;
    dc.state.bitmap = h;
    // The stored target still points at the old bitmap's surface; clearing the mark has it
    // resolved again before the next drawing.
    dc.targetAt = 0;
    return true;
}

// Makes a DC with the default drawing state. A window DC holds no bitmap, since its surface comes
// from the window; a memory DC starts on the 1x1 monochrome stock bitmap, so it has a surface
// before the caller selects one.
HDC newDc(bool window, HWND hwnd) {
    auto dc = std::make_unique<DcObject>();
    dc->window = window;
    dc->hwnd = hwnd;
    dc->state.bitmap = window ? nullptr : stock().bitmap;
    dc->state.brush = stock().brushes[WHITE_BRUSH];
    dc->state.font = stock().font;
    dc->state.palette = stock().palette;
    return dcTable().add<HDC>(std::move(dc));
}

// Frees the selected bitmap for other DCs, then removes the DC. The order matters: removal ends
// the life of `dc`, so the reference must not be used afterwards.
void dropDc(HDC hdc, DcObject& dc) {
    if (BitmapObject* bm = bitmapOf(dc.state.bitmap); bm && bm->owner == hdc) bm->owner = nullptr;
    dcTable().remove(hdc);
}

// Keeps size arithmetic inside an int: a full-size bitmap at 32 bits takes 16384 * 16384 * 4 =
// 2^30 bytes.
constexpr int kMaxBitmapSide = 16384;

}  // namespace

// Reduces the display's depth to the formats drawn here: 4 and 8 stay, and every other depth is
// treated as 32.
int displayFormat() {
    int bpp = displayBpp();
    return bpp == 4 || bpp == 8 ? bpp : 32;
}

// Returns null for an empty or oversized bitmap and also when memory runs out, so callers see a
// failed handle and no exception. It does not check `bpp`; that is left to the caller.
HBITMAP newBitmap(int w, int h, int bpp) {
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return nullptr;
    try {
        auto bm = std::make_unique<BitmapObject>();
        bm->surface.reset(w, h, bpp);
        return bitmapTable().add<HBITMAP>(std::move(bm));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Wraps a finished surface in a bitmap object by moving it in, without copying pixels; the
// caller's surface is given up. The size limit of newBitmap is not applied here.
HBITMAP adoptBitmap(Surface&& surface) {
    stock();
    auto bm = std::make_unique<BitmapObject>();
    bm->surface = std::move(surface);
    return bitmapTable().add<HBITMAP>(std::move(bm));
}

HBITMAP stockBitmap() { return stock().bitmap; }
HBRUSH stockBrush(int index) { return stock().brushes[index]; }
HFONT stockFont() { return stock().font; }
HPALETTE stockPalette() { return stock().palette; }

// Works out where drawing on the DC lands and stores it in the DC: surface, origin, clip and
// screen position. The clip is kept inside the surface, which lets the pixel functions index rows
// after a clip test alone. Null means there is nothing to draw on, because the bitmap or window is
// gone or the window has no surface.
const Target* resolveTarget(DcObject& dc) {
    Target& t = dc.target;
    if (!dc.window) {
        BitmapObject* bm = bitmapOf(dc.state.bitmap);
        if (!bm) return nullptr;
        // A memory DC draws at the bitmap's own coordinates, over all of it, and is never on
        // screen.
        t = Target{&bm->surface, 0, 0, surfaceBounds(bm->surface), false, 0, 0};
        dc.targetAt = 1;
        return &t;
    }
    WindowTarget w;
    if (!windowTarget(dc.hwnd, w) || !w.surface) return nullptr;
    t.surface = w.surface;
    t.originX = w.originX;
    t.originY = w.originY;
    // A window wholly outside its surface gets an empty clip and not a failure, so drawing there
    // succeeds and changes nothing.
    if (!intersectRect(w.clip, surfaceBounds(*w.surface), t.clip)) t.clip = RECT{0, 0, 0, 0};
    t.onScreen = w.shown;
    t.screenX = w.screenX;
    t.screenY = w.screenY;
    // Records the state of the windows that this target was worked out for; a memory DC has no
    // such dependence and gets a plain 1.
    dc.targetAt = windowChanges;
    return &t;
}

// Turns a true colour into the stored pixel of a format: the colour itself at 32 bits, a palette
// index at 8 or 4, and 0 or 1 for monochrome.
uint32_t pixelOfXrgb(uint32_t xrgb, int bpp) {
    switch (bpp) {
        case 32: return xrgb & 0xFFFFFF;
        case 8: return nearest256(xrgb);
        case 4: return nearest16(xrgb);
        default: return monoOf(xrgb);
    }
}

// Turns a COLORREF into a pixel, resolving palette indices through the DC. With the stock palette,
// 0x0100000C names entry 12: an 8-bit surface gets hardware index 248 directly, a 32-bit one gets
// that entry's colour, 0x808080. A high byte other than 1 is dropped and the rest is taken as RGB.
uint32_t pixelOf(COLORREF color, int bpp, const DcObject* dc) {
    uint32_t xrgb = xrgbOf(color & 0xFFFFFF);
    if ((color >> 24) == 1) {
        // PALETTEINDEX: an entry of the DC's logical palette, or of the hardware palette.
        unsigned i = color & 0xFFFF;
        const PaletteObject* pal = dc ? paletteTable().get(dc->state.palette) : nullptr;
        if (pal && i < pal->entries.size()) {
            // Uses the mapped hardware index as it is, without a colour search. An entry that has
            // no mapping yet falls through to its colour and is matched by that.
            if (bpp == 8 && i < pal->xlate.size()) return pal->xlate[i];
            const PALETTEENTRY& e = pal->entries[i];
            xrgb = (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
        } else {
            // Without a matching logical entry the number is a hardware index, cut to its low
            // byte: 0x0105 becomes 5.
            if (bpp == 8) return i & 0xFF;
            xrgb = palette256()[i & 0xFF];
        }
    }
    return pixelOfXrgb(xrgb, bpp);
}

// The way back from pixelOfXrgb. An 8-bit pixel is read through the current hardware palette, so
// its colour changes when that palette does.
uint32_t xrgbOfPixel(uint32_t pixel, int bpp) {
    switch (bpp) {
        case 32: return pixel & 0xFFFFFF;
        case 8: return palette256()[pixel & 0xFF];
        case 4: return kStandard16[pixel & 0x0F];
        default: return pixel ? 0xFFFFFF : 0;
    }
}

// Picks how pixels change format in a transfer. The caller owns `lut`, which needs 256 entries and
// must outlive the result, because the table case keeps a pointer to it; the other cases leave it
// unwritten.
PixelConversion conversionBetween(const DcObject& src, int srcBpp, const DcObject& dst, int dstBpp, uint32_t* lut) {
    PixelConversion c;
    using K = PixelConversion::Kind;
    // Tested first, so a monochrome destination uses the source DC's background colour as key
    // whatever the source format is.
    if (dstBpp == 1) {
        c.kind = K::ToMono;
        c.key = pixelOf(src.state.bk, srcBpp, &src);
    } else if (srcBpp == 1) {
        c.kind = K::FromMono;
        // Monochrome sources take their colours from the destination DC: 0 becomes its text
        // colour, 1 its background colour.
        c.zero = pixelOf(dst.state.text, dstBpp, &dst);
        c.one = pixelOf(dst.state.bk, dstBpp, &dst);
    } else if (srcBpp == 32) {
        c.kind = K::Nearest;
        // A 32-bit source has too many possible colours for a table, so answers are looked up and
        // remembered one colour at a time.
        c.cache = &nearestCacheFor(dstBpp);
    } else {
        c.kind = K::Lookup;
        // All 256 slots are filled even for a 4-bit source, whose index is masked: slot 25 repeats
        // slot 9, which is 0xFF0000 on a 32-bit destination.
        for (int i = 0; i < 256; ++i) lut[i] = pixelOfXrgb(xrgbOfPixel(static_cast<uint32_t>(i), srcBpp), dstBpp);
        c.lut = lut;
    }
    return c;
}

}  // namespace platform

using namespace platform;

// Device contexts.

HDC GetDC(HWND hWnd) {
    ensureStarted();
    stock();
    if (hWnd) {
        WindowTarget w;
        // Only checks that the window exists. The position found here is not kept, because
        // resolveTarget works it out when the DC is drawn on.
        if (!windowTarget(hWnd, w)) return nullptr;
    }
    return newDc(true, hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    // Refuses memory DCs and a window other than the one the DC was made for; DeleteDC makes no
    // such distinction.
    if (!dc || !dc->window || dc->hwnd != hWnd) return 0;
    dropDc(hDC, *dc);
    return 1;
}

HDC CreateCompatibleDC(HDC hDC) {
    ensureStarted();
    stock();
    if (hDC && !dcOf(hDC)) return nullptr;
    return newDc(false, nullptr);
}

BOOL DeleteDC(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc) return FALSE;
    dropDc(hDC, *dc);
    return TRUE;
}

int SaveDC(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc) return 0;
    // Saves the bitmap's handle but not its ownership, so a saved bitmap can be selected elsewhere
    // or deleted before RestoreDC comes back to it. The returned level counts from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hDC, int nSavedDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || nSavedDC == 0) return FALSE;
    int level = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest level, positive ones name a level. With three
    // saved, -1 and 3 both give index 2, while 1 gives index 0 and discards all three.
    int index = nSavedDC < 0 ? level + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= level) return FALSE;
    DcState s = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    HBITMAP keep = dc->state.bitmap;
    // The bitmap goes through selectBitmap while the DC still holds the current state, so that
    // ownership moves with it. If the saved bitmap is gone or in another DC, the stock bitmap
    // takes its place.
    if (!dc->window && s.bitmap != keep && !selectBitmap(hDC, *dc, s.bitmap)) selectBitmap(hDC, *dc, stockBitmap());
    // Keeps the bitmap that is really selected; copying the saved handle blindly would bypass the
    // ownership just settled.
    s.bitmap = dc->state.bitmap;
    dc->state = s;
    return TRUE;
}

int GetMapMode(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    return dc ? dc->state.mapMode : 0;
}

int SetMapMode(HDC hDC, int nMapMode) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    // The mode is only remembered and reported back. Valid modes start at 1, which leaves 0 free
    // to mean failure.
    if (!dc || nMapMode < 1 || nMapMode > 8) return 0;
    int old = dc->state.mapMode;
    dc->state.mapMode = nMapMode;
    return old;
}

BOOL DPtoLP(HDC hDC, LPPOINT lpPoints, int nCount) {
    ensureStarted();
    // Only MM_TEXT is drawn: device and logical units are the same.
    return dcOf(hDC) && (lpPoints || nCount <= 0) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hDC, int nIndex) {
    ensureStarted();
    if (!dcOf(hDC)) return 0;
    const int bpp = displayFormat();
    const bool palette = bpp == 8;
    switch (nIndex) {
        case HORZRES: return screenWidth();
        case VERTRES: return screenHeight();
        case BITSPIXEL: return bpp;
        case PLANES: return 1;
        case NUMCOLORS: return palette ? 20 : bpp == 4 ? 16 : -1;
        case RASTERCAPS:
            // Block transfers, stretching, DIBs, bitmaps above 64 KB, and palettes on 8 bits.
            return 0x0001 | 0x0008 | 0x0080 | 0x0800 | (palette ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case SIZEPALETTE: return palette ? 256 : 0;
        case NUMRESERVED: return palette ? 20 : 0;
        case COLORRES: return palette ? 18 : 24;
        default: return 0;
    }
}

// Objects.

HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || !hObject) return nullptr;
    // The kind is read from the handle itself, so any table's kindOf serves for every type of
    // object.
    switch (HandleTable<DcObject>::kindOf(hObject)) {
        case ZK_BITMAP: {
            if (dc->window) return nullptr;
            // Read before selectBitmap, which overwrites the state. Brushes and fonts need no such
            // step and may be shared between DCs.
            HBITMAP old = dc->state.bitmap;
            if (!selectBitmap(hDC, *dc, static_cast<HBITMAP>(hObject))) return nullptr;
            return old;
        }
        case ZK_BRUSH: {
            if (!brushTable().get(static_cast<HBRUSH>(hObject))) return nullptr;
            HBRUSH old = dc->state.brush;
            dc->state.brush = static_cast<HBRUSH>(hObject);
            return old;
        }
        case ZK_FONT: {
            if (!fontTable().get(static_cast<HFONT>(hObject))) return nullptr;
            HFONT old = dc->state.font;
            dc->state.font = static_cast<HFONT>(hObject);
            return old;
        }
        default: return nullptr;  // palettes go through SelectPalette
    }
}

BOOL DeleteObject(HGDIOBJ hObject) {
    ensureStarted();
    if (!hObject) return FALSE;
    switch (HandleTable<DcObject>::kindOf(hObject)) {
        case ZK_BITMAP: {
            HBITMAP h = static_cast<HBITMAP>(hObject);
            BitmapObject* bm = bitmapOf(h);
            if (!bm) return FALSE;
            if (bm->stock) return TRUE;
            // A bitmap still selected into a DC stays.
            if (DcObject* dc = dcOf(bm->owner); dc && dc->state.bitmap == h) return FALSE;
            bitmapTable().remove(h);
            return TRUE;
        }
        case ZK_BRUSH: {
            BrushObject* b = brushTable().get(static_cast<HBRUSH>(hObject));
            if (!b) return FALSE;
            if (!b->stock) brushTable().remove(static_cast<HBRUSH>(hObject));
            return TRUE;
        }
        case ZK_FONT: {
            FontObject* f = fontTable().get(static_cast<HFONT>(hObject));
            if (!f) return FALSE;
            if (!f->stock) fontTable().remove(static_cast<HFONT>(hObject));
            return TRUE;
        }
        case ZK_PALETTE: {
            PaletteObject* p = paletteTable().get(static_cast<HPALETTE>(hObject));
            if (!p) return FALSE;
            if (!p->stock) {
                // Runs while the handle still leads to the palette; after the removal it would
                // not.
                forgetPalette(static_cast<HPALETTE>(hObject));
                paletteTable().remove(static_cast<HPALETTE>(hObject));
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

HGDIOBJ GetStockObject(int nIndex) {
    ensureStarted();
    if (nIndex >= WHITE_BRUSH && nIndex <= NULL_BRUSH) return stock().brushes[nIndex];
    if (nIndex == SYSTEM_FONT) return stock().font;
    if (nIndex == DEFAULT_PALETTE) return stock().palette;
    return nullptr;
}

int GetObject(HGDIOBJ hObject, int cbBuffer, LPVOID lpvObject) {
    ensureStarted();
    // Without a buffer the full size is returned, so a caller can ask how much room it needs. A
    // short buffer gets the first bytes of the record, and one of zero or negative size gets
    // nothing.
    auto copyOut = [&](const void* record, int size) {
        if (!lpvObject) return size;
        int n = std::min(cbBuffer, size);
        if (n <= 0) return 0;
        std::memcpy(lpvObject, record, static_cast<size_t>(n));
        return n;
    };
    switch (HandleTable<DcObject>::kindOf(hObject)) {
        case ZK_BITMAP: {
            BitmapObject* bm = bitmapOf(static_cast<HBITMAP>(hObject));
            if (!bm) return 0;
            const Surface& s = bm->surface;
            BITMAP b{};
            b.bmWidth = s.width;
            b.bmHeight = s.height;
            // Reports rows padded to 16 bits, the layout CreateBitmap reads, not the surface's own
            // row size: 17 monochrome pixels give (17 + 15) / 16 * 2 = 4 bytes.
            b.bmWidthBytes = (s.width * s.bpp + 15) / 16 * 2;
            b.bmPlanes = 1;
            b.bmBitsPixel = static_cast<BYTE>(s.bpp);
            return copyOut(&b, sizeof b);
        }
        case ZK_FONT: {
            FontObject* f = fontTable().get(static_cast<HFONT>(hObject));
            return f ? copyOut(&f->lf, sizeof f->lf) : 0;
        }
        case ZK_PALETTE: {
            PaletteObject* p = paletteTable().get(static_cast<HPALETTE>(hObject));
            if (!p) return 0;
            // For a palette the record is just its number of entries.
            WORD n = static_cast<WORD>(p->entries.size());
            return copyOut(&n, sizeof n);
        }
        default: return 0;
    }
}

// Bitmaps.

HBITMAP CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight) {
    ensureStarted();
    stock();
    // Every DC here belongs to the display, so a compatible bitmap has the display's format,
    // also for a memory DC that holds a monochrome bitmap.
    if (hDC && !dcOf(hDC)) return nullptr;
    return newBitmap(nWidth, nHeight, displayFormat());
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits) {
    ensureStarted();
    stock();
    int bpp = static_cast<int>(cBitsPerPel);
    // Only single-plane bitmaps in the four surface formats are made; 16 and 24 bits are refused.
    if (cPlanes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 32)) return nullptr;
    HBITMAP h = newBitmap(nWidth, nHeight, bpp);
    if (!h || !lpvBits) return h;
    // Rows top-down, each padded to a 16-bit boundary, pixels packed.
    Surface& s = bitmapOf(h)->surface;
    // Five pixels of 4 bits need 20 bits and so take (20 + 15) / 16 * 2 = 4 bytes.
    const size_t stride = (static_cast<size_t>(nWidth) * bpp + 15) / 16 * 2;
    const uint8_t* bits = static_cast<const uint8_t*>(lpvBits);
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* in = bits + stride * y;
        uint8_t* out = s.row(y);
        switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                // Surfaces below 32 bits hold one byte per pixel, so each bit is spread to a byte.
                for (int x = 0; x < nWidth; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                // Two pixels share a byte, the even one in the high half.
                for (int x = 0; x < nWidth; ++x) out[x] = (x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4;
                break;
            case 8: std::memcpy(out, in, static_cast<size_t>(nWidth)); break;
            case 32: {
                uint32_t* o = s.row32(y);
                for (int x = 0; x < nWidth; ++x) {
                    const uint8_t* p = in + 4 * x;  // blue, green, red, unused
                    // Built byte by byte, which leaves the top byte of the pixel zero whatever the
                    // input's fourth byte holds.
                    o[x] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                }
                break;
            }
        }
    }
    return h;
}

// Colours and modes.

COLORREF SetBkColor(HDC hDC, COLORREF clr) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.bk;
    // Stored as given, palette index included, and turned into a pixel only when a transfer needs
    // it.
    dc->state.bk = clr;
    return old;
}

COLORREF GetBkColor(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    return dc ? dc->state.bk : CLR_INVALID;
}

COLORREF SetTextColor(HDC hDC, COLORREF clr) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.text;
    dc->state.text = clr;
    return old;
}

COLORREF GetTextColor(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    return dc ? dc->state.text : CLR_INVALID;
}

int SetBkMode(HDC hDC, int nBkMode) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || (nBkMode != TRANSPARENT && nBkMode != OPAQUE)) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = nBkMode;
    return old;
}

COLORREF GetPixel(HDC hDC, int x, int y) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    const Target* target = dc ? targetOf(*dc) : nullptr;
    if (!target) return CLR_INVALID;
    const Target& t = *target;
    // Widened to 64 bits so that a huge coordinate plus the origin cannot wrap round into the
    // clip.
    int64_t sx = int64_t{x} + t.originX, sy = int64_t{y} + t.originY;
    if (sx < t.clip.left || sx >= t.clip.right || sy < t.clip.top || sy >= t.clip.bottom) return CLR_INVALID;
    const Surface& s = *t.surface;
    uint32_t p = s.bpp == 32 ? s.row32(static_cast<int>(sy))[sx] : s.row(static_cast<int>(sy))[sx];
    return colorrefOf(xrgbOfPixel(p, s.bpp));
}

COLORREF SetPixel(HDC hDC, int x, int y, COLORREF clr) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    const Target* target = dc ? targetOf(*dc) : nullptr;
    if (!target) return CLR_INVALID;
    const Target& t = *target;
    int64_t sx = int64_t{x} + t.originX, sy = int64_t{y} + t.originY;
    if (sx < t.clip.left || sx >= t.clip.right || sy < t.clip.top || sy >= t.clip.bottom) return CLR_INVALID;
    Surface& s = *t.surface;
    uint32_t p = pixelOf(clr, s.bpp, dc);
    if (s.bpp == 32)
        s.row32(static_cast<int>(sy))[sx] = p;
    else
        s.row(static_cast<int>(sy))[sx] = static_cast<uint8_t>(p);
    damage(t, RECT{static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sx) + 1, static_cast<int>(sy) + 1});
    // Returns the colour that was really stored, which may differ from `clr`: on a monochrome
    // bitmap RGB(200, 100, 100) sums to 400, at least 384, so it is stored as 1 and returned as
    // white.
    return colorrefOf(xrgbOfPixel(p, s.bpp));
}

// Brushes and fills.

HBRUSH CreateSolidBrush(COLORREF clr) {
    ensureStarted();
    stock();
    auto b = std::make_unique<BrushObject>();
    // The colour stays unresolved, so one brush can give different pixels in DCs with other
    // formats or palettes.
    b->color = clr;
    return brushTable().add<HBRUSH>(std::move(b));
}

int FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    BrushObject* br = brushTable().get(hbr);
    const Target* target = dc && lprc && br ? targetOf(*dc) : nullptr;
    if (!target) return 0;
    const Target& t = *target;
    // A hollow brush counts as success, but only after the DC, rectangle and target have proved
    // valid.
    if (br->hollow) return 1;
    // Moves the rectangle to surface coordinates in 64 bits and clamps it, so that an edge near
    // INT32_MAX stays far right and does not wrap to a negative value.
    RECT r{static_cast<int>(std::clamp<int64_t>(int64_t{lprc->left} + t.originX, INT32_MIN, INT32_MAX)),
           static_cast<int>(std::clamp<int64_t>(int64_t{lprc->top} + t.originY, INT32_MIN, INT32_MAX)),
           static_cast<int>(std::clamp<int64_t>(int64_t{lprc->right} + t.originX, INT32_MIN, INT32_MAX)),
           static_cast<int>(std::clamp<int64_t>(int64_t{lprc->bottom} + t.originY, INT32_MIN, INT32_MAX))};
    RECT c;
    if (!intersectRect(r, t.clip, c)) return 1;
    fillSurface(*t.surface, c, pixelOf(br->color, t.surface->bpp, dc));
    // Reports just the clipped part, in surface coordinates, after the pixels are in place.
    damage(t, c);
    return 1;
}
