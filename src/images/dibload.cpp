#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "images.h"

RGBQUAD colors[256];

// The logical palette as the loader builds it.
struct tagLOGPAL256 {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
};

int IsPaletteDevice(HDC hDC) { return GetDeviceCaps(hDC, RASTERCAPS) & RC_PALETTE; }

DWORD GetNumDisplayColors(HDC hDC) {
    int bits = IsPaletteDevice(hDC) ? GetDeviceCaps(hDC, COLORRES) : GetDeviceCaps(hDC, BITSPIXEL);
    // 2 to the 32nd does not fit the count: such a display offers as many colours as can be told.
    if (bits >= 32) return 0xFFFFFFFF;
    return bits <= 0 ? 1 : static_cast<DWORD>(1) << bits;
}

int NumColors(const BITMAPINFOHEADER* lpBmpInfo) {
    if (lpBmpInfo->biClrUsed) return static_cast<int>(lpBmpInfo->biClrUsed);
    if (lpBmpInfo->biBitCount <= 8) return 1 << lpBmpInfo->biBitCount;
    return 0;
}

LPBYTE DibBits(const BITMAPINFOHEADER* lpBmpInfo) {
    // Unsigned: a colour count read from a stray header must not overflow the sum.
    return const_cast<LPBYTE>(reinterpret_cast<const BYTE*>(lpBmpInfo)) + 40 +
           4u * static_cast<DWORD>(NumColors(lpBmpInfo));
}

// One "R G B" line per colour-table entry, written in one piece.
static void WriteRunPal(void) {
    char text[256 * sizeof("255 255 255\n")];
    size_t used = 0;
    for (const RGBQUAD& c : colors)
        used += static_cast<size_t>(
            std::snprintf(text + used, sizeof(text) - used, "%d %d %d\n", c.rgbRed, c.rgbGreen, c.rgbBlue));
    HFILE hf = _lcreat("run.pal", 0);
    if (hf == HFILE_ERROR) return;
    _lwrite(hf, text, static_cast<UINT>(used));
    _lclose(hf);
}

HBITMAP LoadDIBitmap(HINSTANCE hInst, HDC hDC, LPCSTR lpszRes, HPALETTE* lphPal) {
    HBITMAP hBitmap = nullptr;
    HRSRC hRes = FindResource(hInst, lpszRes, RT_BITMAP);
    if (!hRes) return nullptr;
    HGLOBAL hMem = LoadResource(hInst, hRes);
    if (!hMem) return nullptr;
    auto* lpbi = static_cast<BITMAPINFOHEADER*>(LockResource(hMem));
    if (!lpbi) {
        FreeResource(hMem);
        return nullptr;
    }
    // A resource too short for its header and 256-entry colour table is no 256-colour DIB: its
    // table would be read, and on a palette display written, past the end.
    const DWORD cbRes = SizeofResource(hInst, hRes);
    if (cbRes >= sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) && NumColors(lpbi) == 256 && hDC) {
        int nSaved = SaveDC(hDC);
        static tagLOGPAL256 pal;
        std::memset(&pal, 0, sizeof(pal));
        pal.palVersion = 0x300;
        pal.palNumEntries = 256;
        auto* rgb = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(lpbi) + 40);
        BOOL bPalDevice = IsPaletteDevice(hDC) != 0;
        if (bPalDevice) {
            // The static colours take the system's values.
            GetSystemPaletteEntries(hDC, 0, 10, &pal.palPalEntry[0]);
            GetSystemPaletteEntries(hDC, 246, 10, &pal.palPalEntry[246]);
            for (int i : {0, 246})
                for (int k = i; k < i + 10; ++k) {
                    rgb[k].rgbRed = pal.palPalEntry[k].peRed;
                    rgb[k].rgbGreen = pal.palPalEntry[k].peGreen;
                    rgb[k].rgbBlue = pal.palPalEntry[k].peBlue;
                }
        }
        for (int i = 10; i < 246; ++i) {
            pal.palPalEntry[i].peRed = rgb[i].rgbRed;
            pal.palPalEntry[i].peGreen = rgb[i].rgbGreen;
            pal.palPalEntry[i].peBlue = rgb[i].rgbBlue;
            pal.palPalEntry[i].peFlags = PC_RESERVED;
        }
        std::memcpy(colors, rgb, sizeof(colors));
        WriteRunPal();
        if (!*lphPal && bPalDevice) *lphPal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
        if (*lphPal || !bPalDevice) {
            HPALETTE hOldPal = nullptr;
            if (bPalDevice) {
                hOldPal = SelectPalette(hDC, *lphPal, FALSE);
                RealizePalette(hDC);
            }
            hBitmap = CreateDIBitmap(hDC, lpbi, CBM_INIT, DibBits(lpbi), reinterpret_cast<BITMAPINFO*>(lpbi),
                                     DIB_RGB_COLORS);
            if (bPalDevice) SelectPalette(hDC, hOldPal, FALSE);
        }
        RestoreDC(hDC, nSaved);
    }
    GlobalUnlock(hMem);
    FreeResource(hMem);
    return hBitmap;
}
