// The engine frame, behind fxeffect.h: the two entry points, the grid of grains and the grain copy.
#include "fxeffect.h"

#include "fxgrain.h"

namespace {

typedef short (*FXROUTINE)(LPFXEFFECTSTRUC fx);

// Indexed by effect number; 0 is the plain copy, made by the frame itself.
const FXROUTINE fxRoutines[FX_LASTEFFECT + 1] = {
    nullptr,          fxBlindEffect,     fxCrushEffect,  fxDiagonalEffect,   fxDripEffect,
    fxExplodeEffect,  fxRandomEffect,    fxSandEffect,   fxSlideEffect,      fxSpiralEffect,
    fxSplitEffect,    fxWeaveEffect,     fxWipeEffect,   fxSnakeEffect,      fxSlideBlindEffect,
    fxSlideWeaveEffect, fxInterleaveEffect, fxGrowLinesEffect,
};

bool fxUsesSlats(WORD wEffect) { return wEffect == FX_BLIND || wEffect == FX_SLIDEBLIND || wEffect == FX_GROWLINES; }

// Grain columns (rows) that cover iSize pixels; none for a grain that is not positive.
short fxGrainCount(short iSize, short iGrain) {
    if (iGrain <= 0) return 0;
    return static_cast<short>(iSize / iGrain + (iSize % iGrain != 0 ? 1 : 0));
}

}  // namespace

short fxBeginGrain(LPFXEFFECTSTRUC fx) {
    fx->hDC = GetDC(fx->hWnd);
    fx->hMemDC = CreateCompatibleDC(fx->hDC);
    fx->hOldBitmap = static_cast<HBITMAP>(SelectObject(fx->hMemDC, fx->hBitmap));
    return 0;
}

short fxDisplayGrain(short iGSX, short iGSY, short iGDX, short iGDY, LPFXEFFECTSTRUC fx) {
    // Slatted effects place their source inside the tile themselves.
    if (fx->bTiling && !fxUsesSlats(static_cast<WORD>(fx->iEffect))) {
        iGSX = 0;
        iGSY = 0;
    }
    BOOL bDone = BitBlt(fx->hDC, fx->iDX + iGDX, fx->iDY + iGDY, fx->iDHGrain, fx->iDVGrain, fx->hMemDC,
                        fx->iSX + iGSX, fx->iSY + iGSY, SRCCOPY);
    return bDone ? FX_OK : FXERR_BLT;
}

void fxEndGrain(LPFXEFFECTSTRUC fx) {
    SelectObject(fx->hMemDC, fx->hOldBitmap);
    DeleteDC(fx->hMemDC);
    ReleaseDC(fx->hWnd, fx->hDC);
}

short fxBitmapDisplay(HBITMAP hBitmap, short iSX, short iSY, short iSWidth, short iSDepth, HWND hWnd, short iDX,
                      short iDY, LPFXEFFECT lpfx) {
    LPFXEFFECTSTRUC fx = fxView(lpfx);
    short iResult = FX_OK;
    WORD wEffect = static_cast<WORD>(fx->iEffect);

    fx->hWnd = hWnd;
    if (fx->iHGrain <= 0 && fx->iVGrain <= 0 && fx->iSGrain <= 0) return FXERR_BADGRAIN;
    // The grid effects divide by the grain sizes they use: refuse any that is not positive.
    if (wEffect >= 1 && wEffect <= FX_LASTEFFECT &&
        (fx->iHGrain <= 0 || fx->iVGrain <= 0 || (fxUsesSlats(wEffect) && fx->iSGrain <= 0)))
        return FXERR_BADGRAIN;

    BITMAP bm = {};
    GetObject(hBitmap, sizeof(bm), &bm);
    RECT rc = {};
    GetClientRect(hWnd, &rc);

    if (iSX == -1) iSX = 0;
    if (iSY == -1) iSY = 0;
    if (iSWidth == -1) iSWidth = static_cast<short>(fx->bTiling ? rc.right - rc.left + 1 : bm.bmWidth);
    if (iSDepth == -1) iSDepth = static_cast<short>(fx->bTiling ? rc.bottom - rc.top + 1 : bm.bmHeight);
    if (iDX == -1) iDX = 0;
    if (iDY == -1) iDY = 0;

    fx->iDHGrain = fx->iHGrain > iSWidth ? iSWidth : fx->iHGrain;
    fx->iDVGrain = fx->iVGrain > iSDepth ? iSDepth : fx->iVGrain;
    // The grid counts use the requested grain sizes, not the lowered ones.
    fx->iNumHGrains = fxGrainCount(iSWidth, fx->iHGrain);
    fx->iNumVGrains = fxGrainCount(iSDepth, fx->iVGrain);

    fx->hBitmap = hBitmap;
    fx->iSX = iSX;
    fx->iSY = iSY;
    fx->iSWidth = iSWidth;
    fx->iSDepth = iSDepth;
    fx->iDX = iDX;
    fx->iDY = iDY;

    fxBeginGrain(fx);
    if (wEffect == FX_COPY) {
        BOOL bDone = BitBlt(fx->hDC, iDX, iDY, iSWidth, iSDepth, fx->hMemDC, iSX, iSY, SRCCOPY);
        iResult = bDone ? FX_OK : FXERR_BLT;
    } else if (wEffect <= FX_LASTEFFECT) {
        iResult = fxRoutines[wEffect](fx);
    } else {
        iResult = FXERR_BADEFFECT;
    }
    fxEndGrain(fx);
    return iResult;
}

short fxClearDisplay(HWND hWnd, short iDX, short iDY, short iDWidth, short iDDepth, COLORREF clrref,
                     LPFXEFFECT lpfx) {
    LPFXEFFECTSTRUC fx = fxView(lpfx);
    short iResult = FX_OK;
    HDC hDC = GetDC(hWnd);

    // One grain of solid colour, repeated over the region by tiling mode.
    HBITMAP hTile = CreateCompatibleBitmap(hDC, fx->iHGrain, fx->iVGrain);
    if (!hTile) {
        iResult = FXERR_NOTILE;
    } else {
        BITMAP bm = {};
        GetObject(hTile, sizeof(bm), &bm);

        HDC hFillDC = CreateCompatibleDC(hDC);
        HGDIOBJ hOldBitmap = SelectObject(hFillDC, hTile);
        HBRUSH hBrush = CreateSolidBrush(clrref);
        RECT rc = {0, 0, bm.bmWidth, bm.bmHeight};
        FillRect(hFillDC, &rc, hBrush);
        SelectObject(hFillDC, hOldBitmap);
        DeleteObject(hBrush);
        DeleteDC(hFillDC);

        short bTFlag = fx->bTiling;
        fx->bTiling = -1;
        // One pixel less each way: whole grains then cover at least the region.
        iResult = fxBitmapDisplay(hTile, 0, 0, static_cast<short>(iDWidth - 1), static_cast<short>(iDDepth - 1),
                                  hWnd, iDX, iDY, lpfx);
        fx->bTiling = bTFlag;
        DeleteObject(hTile);
    }

    ReleaseDC(hWnd, hDC);
    return iResult;
}
