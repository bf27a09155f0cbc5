// The choice of pictures, effects and directions, each kept from coming back at once.
#include "choices.h"

#include "../images/images.h"
#include "../resources/ids.h"
#include "../settings/settings.h"
#include "../shell/state.h"
#include "random.h"
#include "scoreboard.h"
#include "state.h"
#include "trace.h"

// Draws the next picture, effect and direction at random, redrawing while a draw matches recent
// history: the last two for pictures and effects, the last one within each direction class.
// Results go into globals instead of return values. GetImageChoice leaves its bitmaps in hBmImage
// and hBmMask; GetEffectParams fills fx from a table row and then has GetDirectionParams set
// fx.iDir from that row's class. The flags of the show, such as bGenusUse and bTileAll, narrow the
// draw, so they must be set before the call.
static short iDirchoice1, iDirchoice2, iDirchoice3, iDirchoice4, iDirchoice5;
static short iDirchoicelast1, iDirchoicelast2, iDirchoicelast3, iDirchoicelast4, iDirchoicelast5;

BOOL IsSmallPicture(short iPicture) {
    switch (iPicture) {
        case 1: case 6: case 7: case 8: case 10: case 15: return TRUE;
        default: return FALSE;
    }
}

static BOOL IsRecent(short iPicture) { return iPicture == iImagelast || iPicture == iImagelastlast; }

// What a load is for, as the trace names it; the show's flags tell.
static const char* ChoicePurpose(short iForceChoice) {
    // The order of the tests matters: 99 wins over every flag, and bGenusUse over bQuiltSplat and
    // bMoveImage.
    if (iForceChoice == 99) return "palette";
    if (bGenusUse) return iForceChoice == 1 ? "opening" : bTileAll ? "tiling" : "stationary";
    if (bQuiltSplat) return "quilt";
    if (bMoveImage) return "crossing";
    return "montage";
}

// A picture of the set in use, or its mask.
static HBITMAP LoadPicture(HDC hdc, UINT idBase) {
    LPCSTR lpszRes = MAKEINTRESOURCE(idBase + iImagechoice);
    return bUse256bmps ? LoadDIBitmap(hMainInstance, hdc, lpszRes, &hPalImage) : LoadBitmap(hMainInstance, lpszRes);
}

void GetImageChoice(HWND hWnd, short bNeedMask, short iForceChoice) {
    if (iForceChoice) {
        iImagechoice = iForceChoice;
    } else {
        while (IsRecent(iImagechoice) || (bGenusUse && iImagechoice == 11)) iImagechoice = GetRandom(15);
        while (bFirstTime && iImagechoice == 1) iImagechoice = GetRandom(15);
        // Without tiling the small pictures are out too. Picture 1 is one of them, so this loop
        // cannot bring back what the first-time test has just rejected.
        if (!bTileAll)
            while (IsSmallPicture(iImagechoice) || IsRecent(iImagechoice) || (bGenusUse && iImagechoice == 11))
                iImagechoice = GetRandom(15);
    }
    // Forced numbers enter the history as well. After 4 and then 9, iImagelast is 9 and
    // iImagelastlast is 4.
    iImagelastlast = iImagelast;
    iImagelast = iImagechoice;

    HDC hdc = GetDC(hWnd);
    // GDI does not delete a bitmap that is selected into a DC, so hBmMono takes its place first.
    if (hBmImage) {
        SelectObject(hDCImage, hBmMono);
        DeleteObject(hBmImage);
    }
    hBmImage = LoadPicture(hdc, bUse256bmps ? IDB_PICTURES_256 : IDB_PICTURES_16);
    // Under bGenusUse the bitmap is only left in hBmImage, not selected, and a failed load shows
    // no message.
    if (!bGenusUse) {
        if (hBmImage) SelectObject(hDCImage, hBmImage);
        else MessageBox(hWnd, "No Bitmap", "Fatal Error", MB_OK);
    }
    // Without bNeedMask, hBmMask keeps the mask of an earlier picture.
    if (bNeedMask) {
        if (hBmMask) {
            SelectObject(hDCMask, hBmMono);
            DeleteObject(hBmMask);
        }
        hBmMask = LoadPicture(hdc, IDB_MASKS);
        if (!bGenusUse) {
            if (hBmMask) SelectObject(hDCMask, hBmMask);
            else MessageBox(hWnd, "No Mask", "Fatal Error", MB_OK);
        }
    }
    // Every load of the board gets fresh scores.
    if (!bGenusUse && iImagechoice == 11 && hBmImage) ScoreBoard(hdc);
    ReleaseDC(hWnd, hdc);
    ShowTrace("picture", "\"n\":%d,\"forced\":%d,\"mask\":%d,\"purpose\":\"%s\"", iImagechoice, iForceChoice,
              bNeedMask ? 1 : 0, ChoicePurpose(iForceChoice));
}

// The effect indexes 1 to 18: engine effect, grain sizes and direction class.
struct EFFECTCHOICE {
    short iEffect, iHGrain, iVGrain, iDirection;
};
// Row 0 is a filler so that draws from 1 index directly. Order counts: a clear draws from rows 1
// to 12 alone, so a row moved across that border changes what clears can use.
static const EFFECTCHOICE effectChoices[iKTXshow + 1] = {
    {0, 0, 0, 0},
    {FX_BLIND, 8, 8, 1},        {FX_CRUSH, 5, 1, 1},       {FX_DIAGONAL, 2, 2, 6},   {FX_EXPLODE, 2, 2, 4},
    {FX_GROWLINES, 8, 8, 2},    {FX_INTERLEAVE, 2, 2, 1},  {FX_WIPE, 2, 2, 2},       {FX_SLIDE, 4, 4, 2},
    {FX_SLIDEBLIND, 4, 4, 1},   {FX_SLIDEWEAVE, 5, 5, 1},  {FX_SPLIT, 2, 2, 1},      {FX_WEAVE, 2, 2, 1},
    {FX_RANDOM, 40, 1, 5},      {FX_SPIRAL, 3, 3, 4},      {FX_DRIP, 500, 2, 3},     {FX_SAND, 500, 2, 3},
    {FX_SNAKE, 6, 6, 2},        {FX_COPY, 8, 8, 6},
};

void GetEffectParams(short iValidEffects) {
    // Must come before GetDirectionParams, which raises it to 2 for some diagonals and never
    // lowers it.
    iGenusFudge = 1;
    while (iDispEffect == iDisplast || iDispEffect == iDisplastlast) iDispEffect = GetRandom(iValidEffects);
    iDisplastlast = iDisplast;
    iDisplast = iDispEffect;

    const EFFECTCHOICE& c = effectChoices[iDispEffect];
    fx.iEffect = c.iEffect;
    fx.iHGrain = c.iHGrain;
    fx.iVGrain = c.iVGrain;
    iDirection = c.iDirection;
    // Crush and explode set their own slat; other rows keep what fx.iSGrain already held.
    if (iDispEffect == 2 || iDispEffect == 4) fx.iSGrain = 1;
    if (iDispEffect == 9) fx.dwDelay = 0;
    if (iDispEffect == 18) bTileAll = 0;  // a plain copy cancels a tiling display

    // The flag serves one call and is cleared here. With nSpeedEffects at 3, an 8 x 8 grain
    // becomes 11 x 11.
    if (bWholeScreen) {
        bWholeScreen = 0;
        fx.iHGrain = static_cast<short>(fx.iHGrain + nSpeedEffects);
        fx.iVGrain = static_cast<short>(fx.iVGrain + nSpeedEffects);
    }
    GetDirectionParams(iDirection);
    ShowTrace("effect", "\"index\":%d,\"clear\":%s,\"effect\":%d,\"dir\":%d,\"h\":%d,\"v\":%d,\"s\":%d,\"delay\":%d",
              iDispEffect, iValidEffects == iKTXclear ? "true" : "false", fx.iEffect, fx.iDir, fx.iHGrain,
              fx.iVGrain, fx.iSGrain, static_cast<int>(fx.dwDelay));
}

// A new choice within a class, never the one before it.
static short ChooseAgain(short& iChoice, short& iLast, short iChoices) {
    while (iChoice == iLast) iChoice = GetRandom(iChoices);
    // Both references belong to one direction class, so the classes keep separate histories. With
    // two choices the result strictly alternates; iChoices must be at least 2, or the loop would
    // not end on the second call.
    iLast = iChoice;
    return iChoice;
}

void GetDirectionParams(short iDirectionchosen) {
    switch (iDirectionchosen) {
        case 1:
            fx.iDir = ChooseAgain(iDirchoice1, iDirchoicelast1, 2) == 1 ? FXDIR_RIGHT : FXDIR_LEFT;
            break;
        case 2: {
            static const short dirs[] = {FXDIR_UP, FXDIR_DOWN, FXDIR_LEFT, FXDIR_RIGHT};
            // Draws count from 1 and the array from 0: a draw of 3 gives dirs[2], FXDIR_LEFT.
            fx.iDir = dirs[ChooseAgain(iDirchoice2, iDirchoicelast2, 4) - 1];
            break;
        }
        case 3:
            fx.iDir = ChooseAgain(iDirchoice3, iDirchoicelast3, 2) == 1 ? FXDIR_UP : FXDIR_DOWN;
            break;
        case 4:
            fx.iDir = ChooseAgain(iDirchoice4, iDirchoicelast4, 2) == 1 ? FXDIR_RIGHT : FXDIR_LEFT;
            break;
        case 5:
            fx.iDir = 0;
            break;
        case 6: {
            // The two diagonals that start at the bottom take the wide margin of a whole-screen clear.
            static const short dirs[] = {FXDIR_UP | FXDIR_RIGHT, FXDIR_UP | FXDIR_LEFT, FXDIR_DOWN | FXDIR_LEFT,
                                         FXDIR_DOWN | FXDIR_RIGHT};
            // Class 5 has no direction to draw, so the fifth pair of variables serves class 6.
            short iChoice = ChooseAgain(iDirchoice5, iDirchoicelast5, 4);
            fx.iDir = dirs[iChoice - 1];
            if (iChoice <= 2) iGenusFudge = 2;
            break;
        }
        default:
            break;
    }
}
