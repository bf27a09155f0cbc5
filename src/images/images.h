// Pictures: 256-colour DIB resources with the shared palette, colour-depth queries and drawing
// through a mask.
#pragma once

#include "platform/win.h"

// The colour table of the last 256-colour DIB loaded, as used for the conversion.
extern RGBQUAD colors[256];

HBITMAP LoadDIBitmap(HINSTANCE hInst, HDC hDC, LPCSTR lpszRes, HPALETTE* lphPal);
int IsPaletteDevice(HDC hDC);
DWORD GetNumDisplayColors(HDC hDC);
int NumColors(const BITMAPINFOHEADER* lpBmpInfo);
LPBYTE DibBits(const BITMAPINFOHEADER* lpBmpInfo);
void DrawMaskedBitmap(HDC hdc, HBITMAP hBitmap, int xStart, int yStart, HBITMAP hbmMask);
