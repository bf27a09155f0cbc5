// The saver window's procedure: creation, destruction, palettes and the show loop, one step of
// the show on every timer tick.
#include "saver.h"

#include <algorithm>
#include <climits>

#include "../images/images.h"
#include "../settings/settings.h"
#include "../shell/skeleton.h"
#include "../shell/state.h"

static UINT wTimer;
#define SAVER_TIMER 300
#define wElapse 1
#define PASS_CANCEL_MS 15000
#define EXTRA_PAUSE_MS 3000

// A pause of nPause seconds; an edited negative value pauses not at all rather than for 49 days.
static DWORD PauseMs(void) { return nPause > 0 ? static_cast<DWORD>(nPause) * 1000 : 0; }

static void Restart(void) {
    bBreakOut = 0;
    bFirstShot = 0;
    bRandomSplat = 0;
    iSplatCount = 0;
    bStartRandom = 1;
    bSmallSplat = 0;
    bQuiltSplat = 0;
    bQuiltFinish = 0;
    bStartQuilt = 1;
    bGoCirrus = 0;
    bStartMove = 1;
    bMoveImage = 0;
    bFirstTime = 0;
    bVeryFirstTime = 0;
    bTileAll = 0;
    bWholeScreen = 0;
    ShowTrace("restart", "");
}

static void BlackScreen(HWND hWnd) {
    HDC hdc = GetDC(hWnd);
    ClearScreen(hWnd, hdc);
    ReleaseDC(hWnd, hdc);
}

// Ends the tick by handing msg on to the shell, which ends the saver or asks for the password.
static LRESULT HandOver(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    bBreakOut = 1;
    ShowTrace("handover", "\"msg\":\"%s\"", msg == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_MOUSEMOVE");
    return DefScreenSaverProc(hWnd, msg, wParam, lParam);
}

// After an effect saw input: the kind of input it saw.
static LRESULT BreakOut(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    return HandOver(hWnd, bKeyDown ? WM_KEYDOWN : WM_MOUSEMOVE, wParam, lParam);
}

// Waits until dwTime, taking input out of the queue: the message to hand over, or 0. A stationary
// picture gives way to any mouse message; a finished montage or quilt only to real movement.
static UINT PauseLoop(DWORD dwTime, BOOL bMovementTest) {
    MSG keymsg;
    ZephyrPollsWaitUntil(dwTime);
    while (GetTickCount() < dwTime) {
        GetCursorPos(&pCurrMousePos);
        if (!PeekMessage(&keymsg, nullptr, 0, 0, PM_REMOVE)) continue;
        if (IsBreakIn(keymsg)) return WM_KEYDOWN;
        if (bMovementTest ? MouseMoved() != 0 : keymsg.message == WM_MOUSEMOVE) return WM_MOUSEMOVE;
    }
    return 0;
}

static short WholeScreenClear(HWND hWnd) {
    GetEffectParams(iKTXclear);
    if (iGenusFudge == 1)
        return fxClearDisplay(hWnd, -10, -10, static_cast<short>(cxSize + 25), static_cast<short>(cySize + 25),
                              RGB(0, 0, 0), &fx);
    return fxClearDisplay(hWnd, -50, -50, static_cast<short>(cxSize + 100), static_cast<short>(cySize + 100),
                          RGB(0, 0, 0), &fx);
}

// A finished montage or quilt stands a while: the message that interrupted the pause, or 0.
static UINT BuildPause(void) { return PauseLoop(GetTickCount() + EXTRA_PAUSE_MS + PauseMs(), TRUE); }

// Then the whole screen is cleared, and the next effect chosen gets the enlarged grains.
static LRESULT ClearAfterBuild(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (WholeScreenClear(hWnd) == FXERR_BREAKOUT) return BreakOut(hWnd, wParam, lParam);
    bWholeScreen = 1;
    BlackScreen(hWnd);
    return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
}

static LRESULT StationaryCycle(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    short iSpecialEffects = GetRandom(35);
    if (iSpecialEffects == 11) bFirstTime = 1;
    if (iSpecialEffects >= 11 && iSpecialEffects <= 25) bTileAll = 1;

    if (bFirstTime) {
        bTileAll = 0;
        bGenusUse = 1;
        GetImageChoice(hWnd, 0, 1);
        bGenusUse = 0;
        ReadPictureSize();
        if (FirstFlow(hWnd) == FXERR_BREAKOUT) return BreakOut(hWnd, wParam, lParam);
    }
    HDC hdc = GetDC(hWnd);
    short iDisplayreturn = DisplayImage(hWnd, hdc);
    ReleaseDC(hWnd, hdc);
    if (iDisplayreturn == FXERR_BREAKOUT) return BreakOut(hWnd, wParam, lParam);

    DWORD dwTime = GetTickCount() + PauseMs() + (bFirstTime ? EXTRA_PAUSE_MS : 0);
    if (UINT msg = PauseLoop(dwTime, FALSE)) return HandOver(hWnd, msg, wParam, lParam);

    if (!bFirstTime && !bTileAll) {
        RemoveImage(hWnd);
        BlackScreen(hWnd);
        return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
    }
    bWholeScreen = 1;
    if (WholeScreenClear(hWnd) == FXERR_BREAKOUT) return BreakOut(hWnd, wParam, lParam);
    BlackScreen(hWnd);
    bFirstTime = 0;
    bTileAll = 0;
    return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
}

static LRESULT CrossingStep(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (bStartMove) {
        bStartMove = 0;
        bMoveImage = 1;
        bMoveDone = 0;
        StartMove(hWnd);
    }
    HDC hdc = GetDC(hWnd);
    MoveImage(hWnd, hdc);
    ReleaseDC(hWnd, hdc);

    // One look at the queue; the cursor is not sampled, so the positions stored last count.
    MSG keymsg;
    if (PeekMessage(&keymsg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsBreakIn(keymsg)) return HandOver(hWnd, WM_KEYDOWN, wParam, lParam);
        if (MouseMoved()) return HandOver(hWnd, WM_MOUSEMOVE, wParam, lParam);
    }
    if (bMoveDone) {
        bMoveDone = 0;
        bMoveImage = 0;
        bStartMove = 1;
    }
    return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
}

static LRESULT MontageStep(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (bStartRandom) {
        bRandomSplat = 1;
        iSplatCount = 0;
        bStartRandom = 0;
        iSplatFactor = 1;
        iSplatConstant = 0;
        short iSpecialEffects = GetRandom(35);
        if (iSpecialEffects >= 11 && iSpecialEffects <= 15) {
            iSplatConstant = GetRandom(15);
            if (IsSmallPicture(iSplatConstant)) iSplatFactor = 3;
        }
        const char* variant = iSplatConstant ? "repeated" : iEffectsOption == 12 ? "small" : "large";
        ShowTrace("montage", "\"variant\":\"%s\",\"factor\":%d,\"constant\":%d", variant,
                  !iSplatConstant && iEffectsOption == 12 ? 3 : iSplatFactor, iSplatConstant);
    }
    if (iSplatConstant) {
        bRandomSplat = 1;
        bSmallSplat = 0;
        GetImageChoice(hWnd, 1, iSplatConstant);
    } else if (iEffectsOption == 12) {
        bSmallSplat = 1;
        bRandomSplat = 0;
        iSplatFactor = 3;
        iSmallChoice = 0;
        while (!IsSmallPicture(iSmallChoice)) iSmallChoice = GetRandom(15);
        GetImageChoice(hWnd, 1, iSmallChoice);
    } else {
        GetImageChoice(hWnd, 1, 0);
    }
    HDC hdc = GetDC(hWnd);
    RandomSplat(hWnd, hdc);
    ReleaseDC(hWnd, hdc);

    // A count set beyond what the 16-bit counter reaches (only by editing the file) still ends.
    if (iSplatCount >= std::min(static_cast<int>(nSplatsMax) * iSplatFactor, SHRT_MAX)) {
        if (UINT msg = BuildPause()) return HandOver(hWnd, msg, wParam, lParam);
        bRandomSplat = 0;
        bSmallSplat = 0;
        bStartRandom = 1;
        return ClearAfterBuild(hWnd, wParam, lParam);
    }
    return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
}

static LRESULT QuiltStep(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (bStartQuilt) {
        bQuiltSplat = 1;
        bStartQuilt = 0;
        bQuiltFinish = 0;
        bGoCirrus = GetRandom(4) == 2 ? 1 : 0;
        short nRows = cxSize > 1000 ? (bUse256bmps ? 7 : 4) : (bUse256bmps ? 5 : 3);
        yQuiltNumber = GetRandom(nRows);
        yQPos = 0;
        xQPos = -50;
        xQPosInit = -50;
        ShowTrace("quilt", "\"rows\":%d,\"masked\":%d", yQuiltNumber, bCirrus || bGoCirrus ? 1 : 0);
    }
    GetImageChoice(hWnd, bCirrus || bGoCirrus ? 1 : 0, 0);
    HDC hdc = GetDC(hWnd);
    QuiltSplat(hWnd, hdc);
    ReleaseDC(hWnd, hdc);

    if (bQuiltFinish) {
        if (UINT msg = BuildPause()) return HandOver(hWnd, msg, wParam, lParam);
        bQuiltSplat = 0;
        bStartQuilt = 1;
        return ClearAfterBuild(hWnd, wParam, lParam);
    }
    return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
}

static LRESULT Tick(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    HWND hFocus = GetFocus();
    if (hFocus != hWnd || bBreakOut) {
        bBreakOut = 0;
        bFirstShot = 1;
        if (hFocus == hWnd) return DefScreenSaverProc(hWnd, WM_KEYDOWN, wParam, lParam);
        // Another window has the focus, as a rule the password prompt: it is cancelled once it
        // has been up long enough.
        GetCursorPos(&pFirstMousePos);
        if (bFirstPass) {
            bFirstPass = 0;
            dwPassTimer = GetTickCount() + PASS_CANCEL_MS;
        } else if (GetTickCount() > dwPassTimer) {
            HWND hPassWnd = GetActiveWindow();
            SendMessage(hPassWnd, WM_COMMAND, IDCANCEL, 0);
        }
        return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
    }

    bFirstPass = 1;
    bTileAll = 0;
    if (bFirstShot) {
        Restart();
        GetCursorPos(&pFirstMousePos);
        BlackScreen(hWnd);
    }
    short iDraw = GetRandom(12);
    iEffectsOption = iDraw;
    if (bMoveImage) iEffectsOption = 7;
    if (bRandomSplat) iEffectsOption = 10;
    if (bQuiltSplat) iEffectsOption = 11;
    if (bSmallSplat) iEffectsOption = 12;
    if (bFirstTime) iEffectsOption = 1;
    ShowTrace("tick", "\"draw\":%d,\"event\":%d", iDraw, iEffectsOption);

    switch (iEffectsOption) {
        case 1: case 2: case 3: case 4: case 5: case 6:
            return StationaryCycle(hWnd, wParam, lParam);
        case 7: case 8: case 9:
            return CrossingStep(hWnd, wParam, lParam);
        case 10: case 12:
            return MontageStep(hWnd, wParam, lParam);
        case 11:
            return QuiltStep(hWnd, wParam, lParam);
        default:
            return DefScreenSaverProc(hWnd, WM_TIMER, wParam, lParam);
    }
}

static void Create(HWND hWnd) {
    GetIniEntries();
    GetIniSettings();
    if (ZephyrTracing()) {
        // The settings the show plays with, the command line's options included.
        char szName[2 * sizeof(szMessage)];
        int n = 0;
        for (const char* c = szMessage; *c; ++c) {
            if (*c == '"' || *c == '\\') szName[n++] = '\\';
            szName[n++] = static_cast<unsigned char>(*c) < ' ' ? ' ' : *c;
        }
        szName[n] = '\0';
        ShowTrace("settings",
                  "\"speed\":%d,\"effects\":%d,\"pause\":%d,\"montage\":%d,\"opponent\":\"%s\",\"bw\":%d",
                  nSpeed, nSpeedEffects, nPause, nSplatsMax, szName, bCirrus ? 1 : 0);
    }
    HDC hDC = GetDC(hWnd);
    hDCMask = CreateCompatibleDC(hDC);
    hDCImage = CreateCompatibleDC(hDC);
    HBITMAP hBmp = CreateCompatibleBitmap(hDC, 1, 1);
    hBmMono = static_cast<HBITMAP>(SelectObject(hDCImage, hBmp));
    SelectObject(hDCImage, hBmMono);
    DeleteObject(hBmp);
    if (GetNumDisplayColors(hDC) >= 256) {
        bUse256bmps = 1;
        GetImageChoice(hWnd, 0, 99);
    }
    ReleaseDC(hWnd, hDC);
    cxSize = static_cast<short>(GetSystemMetrics(SM_CXSCREEN));
    cySize = static_cast<short>(GetSystemMetrics(SM_CYSCREEN));

    WORD wSeed;
    if (!ZephyrFixedSeed(&wSeed)) wSeed = LOWORD(GetCurrentTime());
    SeedRandom(wSeed);
    wTimer = SetTimer(hWnd, SAVER_TIMER, wElapse, nullptr);
    GetCursorPos(&pFirstMousePos);

    fx.iEffect = FX_BLIND;
    fx.iDir = FXDIR_LEFT;
    fx.bTiling = -1;
    fx.iHGrain = 8;
    fx.iVGrain = 8;
    fx.iSGrain = 1;
    fx.dwDelay = 0;
    fx.iBreakMsg = 0xFFFF;
}

static void Destroy(HWND hWnd) {
    if (hDCImage) {
        SelectObject(hDCImage, hBmMono);
        DeleteDC(hDCImage);
        hDCImage = nullptr;
    }
    if (hDCMask) {
        SelectObject(hDCMask, hBmMono);
        DeleteDC(hDCMask);
        hDCMask = nullptr;
    }
    auto release = [](auto& h) {
        if (h) DeleteObject(h);
        h = nullptr;
    };
    release(hPalImage);
    release(hBmImage);
    release(hBmMask);
    if (wTimer) {
        KillTimer(hWnd, SAVER_TIMER);
        wTimer = 0;
    }
}

// The screen changed (its monitors did) and the window with it: the show starts again on it, as
// after an interruption. The cursor stayed where it was on the monitors, which may put it
// elsewhere on the screen: no movement.
static void Resized(short cx, short cy) {
    cxSize = cx;
    cySize = cy;
    bFirstShot = 1;
    GetCursorPos(&pFirstMousePos);
    pCurrMousePos = pFirstMousePos;  // as the poll that brought the change left it
}

static LRESULT RealizeImagePalette(HWND hWnd) {
    UINT f = 0;
    HDC hDC = GetDC(hWnd);
    if (IsPaletteDevice(hDC) && hPalImage) {
        HPALETTE hOldPal = SelectPalette(hDC, hPalImage, FALSE);
        f = RealizePalette(hDC);
        SelectPalette(hDC, hOldPal, FALSE);
    }
    if (f) InvalidateRect(hWnd, nullptr, TRUE);
    ReleaseDC(hWnd, hDC);
    return static_cast<LRESULT>(static_cast<int16_t>(f));
}

LRESULT CALLBACK ScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            Create(hWnd);
            break;
        case WM_DESTROY:
            Destroy(hWnd);
            break;
        case WM_ERASEBKGND:
            return 0;
        case WM_SIZE:
            Resized(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            break;
        case WM_TIMER:
            return Tick(hWnd, wParam, lParam);
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == hWnd) return 0;
            return RealizeImagePalette(hWnd);
        case WM_QUERYNEWPALETTE:
            return RealizeImagePalette(hWnd);
        default:
            break;
    }
    return DefScreenSaverProc(hWnd, msg, wParam, lParam);
}
