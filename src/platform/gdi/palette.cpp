// The hardware palette of the 8-bit display, logical palettes and their realisation, and the
// nearest-colour caches that depend on the hardware palette.
#include <algorithm>

#include "platform/gdi/colors.h"
#include "platform/gdi/objects.h"

namespace platform {
namespace {

constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

enum class Slot : uint8_t { Static, Free, Foreground, Background };

struct Hardware {
    uint32_t colors[256];
    Slot slots[256];
    HPALETTE foreground = nullptr;  // the palette realised in the foreground last
    uint32_t generation = 1;
    int displayBpp = -1;  // the display the palette belongs to
};

void initHardware(Hardware& hw) {
    for (int i = 0; i < 256; ++i) {
        hw.colors[i] = 0;
        hw.slots[i] = Slot::Free;
    }
    for (int i = 0; i < 10; ++i) {
        hw.colors[i] = kStaticColorsLow[i];
        hw.colors[246 + i] = kStaticColorsHigh[i];
        hw.slots[i] = hw.slots[246 + i] = Slot::Static;
    }
    hw.foreground = nullptr;
    ++hw.generation;
}

Hardware& hardware() {
    static Hardware hw = [] {
        Hardware h{};
        initHardware(h);
        return h;
    }();
    // A new display starts with a fresh palette.
    int bpp = displayBpp();
    if (bpp != hw.displayBpp) {
        if (hw.displayBpp != -1) initHardware(hw);
        hw.displayBpp = bpp;
    }
    return hw;
}

uint32_t xrgbOfEntry(const PALETTEENTRY& e) {
    return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
}

// Maps a logical palette into the hardware palette. The foreground takes every free entry; a
// background realisation only the entries nobody holds. Entries go to the hardware entry of
// their own index when they can, so a full palette whose entries 10-245 are the colours to show
// lands at hardware 10-245. Returns the number of entries given a hardware entry.
UINT realize(Hardware& hw, PaletteObject& pal, bool foreground, bool& changed) {
    if (foreground) {
        for (int i = kFirstFree; i <= kLastFree; ++i) hw.slots[i] = Slot::Free;
    }
    const Slot mine = foreground ? Slot::Foreground : Slot::Background;
    pal.xlate.assign(pal.entries.size(), 0);
    UINT mapped = 0;
    int nextFree = kFirstFree;
    for (size_t j = 0; j < pal.entries.size(); ++j) {
        const PALETTEENTRY& e = pal.entries[j];
        const uint32_t c = xrgbOfEntry(e);
        if (e.peFlags & PC_EXPLICIT) {
            pal.xlate[j] = e.peRed;  // the entry names a hardware index
            continue;
        }
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            // An ordinary entry shares an entry that already shows its colour.
            int found = -1;
            for (int i = 0; i < 256 && found < 0; ++i)
                if ((hw.slots[i] == Slot::Static || hw.slots[i] == mine) && hw.colors[i] == c) found = i;
            if (found >= 0) {
                pal.xlate[j] = static_cast<uint8_t>(found);
                continue;
            }
        }
        int slot = -1;
        if (j >= static_cast<size_t>(kFirstFree) && j <= static_cast<size_t>(kLastFree) && hw.slots[j] == Slot::Free)
            slot = static_cast<int>(j);
        while (slot < 0 && nextFree <= kLastFree) {
            if (hw.slots[nextFree] == Slot::Free) slot = nextFree;
            ++nextFree;
        }
        if (slot < 0) {
            pal.xlate[j] = static_cast<uint8_t>(nearestIndex(hw.colors, 256, c));
            continue;
        }
        if (hw.colors[slot] != c) changed = true;
        hw.colors[slot] = c;
        hw.slots[slot] = mine;
        pal.xlate[j] = static_cast<uint8_t>(slot);
        ++mapped;
    }
    return mapped;
}

struct Caches {
    NearestCache c256;
    NearestCache c16;
    uint32_t generation = 0;
};

Caches& caches() {
    static Caches c;
    Hardware& hw = hardware();
    if (c.generation != hw.generation) {
        c.c256.reset(hw.colors, 256);
        c.c16.reset(kStandard16, 16);
        c.generation = hw.generation;
    }
    return c;
}

}  // namespace

const uint32_t* palette256() { return hardware().colors; }
uint32_t paletteGeneration() { return hardware().generation; }

uint8_t nearest256(uint32_t xrgb) { return caches().c256.lookup(xrgb); }
uint8_t nearest16(uint32_t xrgb) { return caches().c16.lookup(xrgb); }

NearestCache& nearestCacheFor(int bpp) { return bpp == 4 ? caches().c16 : caches().c256; }

const uint32_t* hardwarePalette() { return displayBpp() == 4 ? kStandard16 : palette256(); }

void forgetPalette(HPALETTE h) {
    Hardware& hw = hardware();
    if (hw.foreground == h) hw.foreground = nullptr;
}

void resetHardwarePalette() { initHardware(hardware()); }

}  // namespace platform

using namespace platform;

HPALETTE CreatePalette(const LOGPALETTE* lplgpl) {
    ensureStarted();
    stockPalette();
    if (!lplgpl || lplgpl->palNumEntries == 0 || lplgpl->palNumEntries > 1024) return nullptr;
    auto p = std::make_unique<PaletteObject>();
    p->entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return paletteTable().add<HPALETTE>(std::move(p));
}

HPALETTE SelectPalette(HDC hDC, HPALETTE hpal, BOOL bForceBackground) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || !paletteTable().get(hpal)) return nullptr;
    HPALETTE old = dc->state.palette;
    dc->state.palette = hpal;
    dc->state.paletteBackground = bForceBackground != FALSE;
    return old;
}

UINT RealizePalette(HDC hDC) {
    ensureStarted();
    DcObject* dc = dcOf(hDC);
    if (!dc || displayBpp() != 8) return 0;
    HPALETTE h = dc->state.palette;
    PaletteObject* pal = paletteTable().get(h);
    if (!pal || pal->stock) return 0;  // the static colours are always there
    Hardware& hw = hardware();
    const bool foreground = !dc->state.paletteBackground;
    if (hw.foreground == h) return 0;  // already mapped, nothing changes
    bool changed = false;
    UINT mapped = realize(hw, *pal, foreground, changed);
    if (foreground) hw.foreground = h;
    if (changed) {
        ++hw.generation;
        hardwarePaletteChanged();
    }
    return mapped;
}

UINT GetSystemPaletteEntries(HDC hDC, UINT iStart, UINT nEntries, LPPALETTEENTRY lppe) {
    ensureStarted();
    if (!dcOf(hDC) || displayBpp() != 8) return 0;
    if (!lppe) return 256;
    if (iStart >= 256) return 0;
    UINT n = std::min<UINT>(nEntries, 256 - iStart);
    const uint32_t* colors = palette256();
    for (UINT i = 0; i < n; ++i) {
        uint32_t c = colors[iStart + i];
        lppe[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
    }
    return n;
}
