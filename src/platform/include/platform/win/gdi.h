// Drawing: device contexts, bitmaps, raster operations, brushes, palettes, DIBs and text.
#pragma once

#include "platform/win/base.h"

// Raster operations.
#define SRCCOPY 0x00CC0020
// The byte in bits 16 to 23 is the truth table of the operation, with 0xCC for the source and 0xAA
// for the destination: 0xCC | 0xAA gives the 0xEE here, 0xCC & 0xAA the 0x88 of SRCAND, and 0xCC ^
// 0xAA the 0x66 of SRCINVERT.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

// GetDeviceCaps indexes and bits.
#define HORZRES 8
#define VERTRES 10
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
// A bit to test in the value that GetDeviceCaps gives for RASTERCAPS, not an index to pass to it.
#define RC_PALETTE 0x0100

// Mapping modes.
#define MM_TEXT 1

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// DrawText formats.
#define DT_TOP 0x0000
// Zero, like DT_TOP, so `format & DT_LEFT` never holds; left alignment is the absence of DT_CENTER
// and DT_RIGHT.
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// Colours.
#define CLR_INVALID 0xFFFFFFFF
// The top byte tells the kinds of COLORREF apart: 0 from RGB, 1 here, 2 from PALETTERGB. The index
// is cut to 16 bits so that it cannot spill into that byte: PALETTEINDEX(5) is 0x01000005.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
// Red stays in the low byte, as in RGB: PALETTERGB(255, 0, 0) is 0x020000FF.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// DIBs.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define CBM_INIT 0x04
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Fonts.
#define LF_FACESIZE 32
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define NONANTIALIASED_QUALITY 3  // lfQuality: solid pixels, no smoothing

struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};
typedef BITMAP* LPBITMAP;

#pragma pack(push, 1)
// Packed, the fields take exactly 40 bytes, the layout of a stored DIB header, so the struct can
// be laid over raw bitmap data at any alignment.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// Blue comes first here, while PALETTEENTRY and COLORREF put red in the lowest byte, so colours
// must be moved field by field and not copied as four bytes.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The one-element array marks the start of a colour table whose length depends on the format.
// sizeof counts a single colour (44 bytes); a table of 256 needs 40 + 256 * 4 = 1064 bytes.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;
#pragma pack(pop)

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

// Variable length too: palPalEntry runs on for palNumEntries entries, so a palette of 256 colours
// needs 4 + 256 * 4 = 1028 bytes, not sizeof(LOGPALETTE).
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminating zero counts, which leaves 31 characters for the name.
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// Device contexts.
HDC GetDC(HWND hWnd);
// Pairs with GetDC; a context from CreateCompatibleDC goes to DeleteDC instead.
int ReleaseDC(HWND hWnd, HDC hDC);
HDC CreateCompatibleDC(HDC hDC);
BOOL DeleteDC(HDC hDC);
int SaveDC(HDC hDC);
BOOL RestoreDC(HDC hDC, int nSavedDC);
int GetMapMode(HDC hDC);
int SetMapMode(HDC hDC, int nMapMode);
// Converts the nCount points in place, so the caller's device coordinates are overwritten.
BOOL DPtoLP(HDC hDC, LPPOINT lpPoints, int nCount);
int GetDeviceCaps(HDC hDC, int nIndex);

// Objects.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
// An object should first be selected out of its device context, by putting back the one that
// SelectObject returned.
BOOL DeleteObject(HGDIOBJ hObject);
HGDIOBJ GetStockObject(int nIndex);
int GetObject(HGDIOBJ hObject, int cbBuffer, LPVOID lpvObject);

// Bitmaps and block transfers.
HBITMAP CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight);
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits);
BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc, int nYSrc,
            DWORD dwRop);
BOOL StretchBlt(HDC hdcDest, int nXDest, int nYDest, int nWidthDest, int nHeightDest, HDC hdcSrc, int nXSrc,
                int nYSrc, int nWidthSrc, int nHeightSrc, DWORD dwRop);
COLORREF SetBkColor(HDC hDC, COLORREF clr);
COLORREF GetBkColor(HDC hDC);
COLORREF SetTextColor(HDC hDC, COLORREF clr);
COLORREF GetTextColor(HDC hDC);
int SetBkMode(HDC hDC, int nBkMode);
COLORREF GetPixel(HDC hDC, int x, int y);
COLORREF SetPixel(HDC hDC, int x, int y, COLORREF clr);

// Brushes and fills.
HBRUSH CreateSolidBrush(COLORREF clr);
int FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* lplgpl);
HPALETTE SelectPalette(HDC hDC, HPALETTE hpal, BOOL bForceBackground);
UINT RealizePalette(HDC hDC);
UINT GetSystemPaletteEntries(HDC hDC, UINT iStart, UINT nEntries, LPPALETTEENTRY lppe);

// DIBs.
HBITMAP CreateDIBitmap(HDC hDC, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);

// A bitmap resource as a bitmap of the display's format.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpszBitmap);

// Text.
HFONT CreateFontIndirect(const LOGFONT* lplf);
// The rectangle is not const because DT_CALCRECT writes the measured size into it.
int DrawText(HDC hDC, LPCSTR lpsz, int cb, LPRECT lprc, UINT fuFormat);
BOOL GetTextMetrics(HDC hDC, LPTEXTMETRIC lptm);
// Width (low word) and height (high word) of a line of text in the selected font.
DWORD GetTextExtent(HDC hDC, LPCSTR lpsz, int cb);
