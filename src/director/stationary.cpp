// The stationary part of the show: a picture through an effect, its removal, the image flow of
// the opening and the black screen.
#include "stationary.h"

#include "../settings/settings.h"
#include "choices.h"
#include "random.h"
#include "state.h"
#include "trace.h"

// A per-step delay that an edited setting would make negative waits not at all: as an unsigned
// delay it would hold each step for 49 days.
static DWORD StepDelay(short iBase) {
    short iDelay = static_cast<short>(iBase - nSpeedEffects);
    return iDelay < 0 ? 0 : static_cast<DWORD>(iDelay);
}

// The engine draws the picture from a context of its own, so it leaves hDCImage for the call.
static short PresentPicture(HWND hWnd, short iSWidth, short iSDepth) {
    SelectObject(hDCImage, hBmMono);
    short iRetcode = fxBitmapDisplay(hBmImage, 0, 0, iSWidth, iSDepth, hWnd, iX, iY, &fx);
    SelectObject(hDCImage, hBmImage);
    return iRetcode;
}

// Back by whole tiles until the grid starts above and left of the screen.
static void TileOrigin(void) {
    while (iX + bmImage.bmWidth > 0) iX = static_cast<short>(iX - bmImage.bmWidth);
    while (iY + bmImage.bmHeight > 0) iY = static_cast<short>(iY - bmImage.bmHeight);
}

void ReadPictureSize(void) {
    bmImage = BITMAP{};
    if (hBmImage) GetObject(hBmImage, sizeof(BITMAP), &bmImage);
}

short DisplayImage(HWND hWnd, HDC hdc) {
    short iRetcode = 0;
    fx.iBreakMsg = 0xFFFF;
    fx.bTiling = 0;
    fx.iSGrain = 1;
    fx.dwDelay = StepDelay(9);

    bGenusUse = 1;
    if (bVeryFirstTime) {
        GetImageChoice(hWnd, 0, 2);
        bVeryFirstTime = 0;
    } else {
        GetImageChoice(hWnd, 0, 0);
    }
    bGenusUse = 0;

    GetEffectParams(iKTXshow);
    if (bFirstTime) {
        fx.iEffect = FX_SLIDE;
        fx.iHGrain = 100;
        fx.iVGrain = 1;
        fx.iDir = FXDIR_UP;
        fx.dwDelay = 10;
    }
    ReadPictureSize();
    // A picture that did not load shows nothing.
    if (!hBmImage) return 0;

    iX = GetRandom(static_cast<short>(cxSize - bmImage.bmWidth));
    iY = GetRandom(static_cast<short>(cySize - bmImage.bmHeight));
    if (bTileAll || bFirstTime) {
        iX = static_cast<short>((cxSize - bmImage.bmWidth) / 2);
        iY = static_cast<short>((cySize - bmImage.bmHeight) / 2);
    }

    if (bTileAll) {
        TileOrigin();
        ShowTrace("display", "\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"tiling\":true", iX, iY, bmImage.bmWidth,
                  bmImage.bmHeight);
        fx.bTiling = -1;
        fx.dwDelay = StepDelay(12);
        fx.iSGrain = 1;
        fx.iHGrain = static_cast<short>(bmImage.bmWidth);
        fx.iVGrain = static_cast<short>(bmImage.bmHeight);
        return PresentPicture(hWnd, static_cast<short>(2 * bmImage.bmWidth + cxSize),
                              static_cast<short>(2 * bmImage.bmHeight + cySize));
    }

    ShowTrace("display", "\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"tiling\":false", iX, iY, bmImage.bmWidth,
              bmImage.bmHeight);
    iRetcode = PresentPicture(hWnd, static_cast<short>(bmImage.bmWidth), static_cast<short>(bmImage.bmHeight));
    if (!bFirstTime) {
        // The drop shadow, whatever the effect returned.
        HBRUSH hBlack = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT rcShadow{iX + bmImage.bmWidth, iY, iX + bmImage.bmWidth + 20, iY + bmImage.bmHeight};
        FillRect(hdc, &rcShadow, hBlack);
        rcShadow = RECT{iX, iY + bmImage.bmHeight, iX + bmImage.bmWidth, iY + bmImage.bmHeight + 20};
        FillRect(hdc, &rcShadow, hBlack);
    }
    return iRetcode;
}

short RemoveImage(HWND hWnd) {
    GetEffectParams(iKTXclear);
    return fxClearDisplay(hWnd, static_cast<short>(iX - 2), static_cast<short>(iY - 2),
                          static_cast<short>(bmImage.bmWidth + 5), static_cast<short>(bmImage.bmHeight + 5),
                          RGB(0, 0, 0), &fx);
}

short FirstFlow(HWND hWnd) {
    fx.iBreakMsg = 0xFFFF;
    fx.bTiling = -1;
    fx.dwDelay = StepDelay(14);
    fx.iSGrain = 2;
    fx.iHGrain = static_cast<short>(bmImage.bmWidth);
    fx.iVGrain = static_cast<short>(bmImage.bmHeight);
    fx.iEffect = FX_BLIND;
    fx.iDir = FXDIR_LEFT;
    if (GetRandom(2) == 1) fx.iDir = FXDIR_RIGHT;
    if (!hBmImage) return 0;

    iX = static_cast<short>((cxSize - bmImage.bmWidth) / 2);
    iY = static_cast<short>((cySize - bmImage.bmHeight) / 2);
    TileOrigin();
    return PresentPicture(hWnd, static_cast<short>(2 * bmImage.bmWidth + cxSize),
                          static_cast<short>(2 * bmImage.bmHeight + cySize));
}

void ClearScreen(HWND hWnd, HDC hdc) {
    RECT rcPCD{0, 0, cxSize, cySize};
    FillRect(hdc, &rcPCD, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
