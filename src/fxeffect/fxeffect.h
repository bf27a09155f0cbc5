// The transition effects engine: presents a bitmap region on a window, or clears a window region
// with a colour, grain by grain in one of seventeen orders, paced by fxDelay. The entry points are
// in frame.cpp, the routines in the files of their families (fxgrain.h lists them).
#pragma once

#include <cstddef>

#include "platform/win.h"

// Result codes.
#define FX_OK 0
#define FXERR_BADEFFECT (-2003)  // iEffect is not 0 to 17
#define FXERR_BADDIR (-2004)     // the effect does not accept iDir
#define FXERR_BADGRAIN (-2005)   // grain sizes unusable
#define FXERR_BREAKOUT (-2009)   // fxDelay saw input
#define FXERR_NOTILE (-2026)     // fxClearDisplay could not make its tile
#define FXERR_BLT (-2999)        // a block transfer failed

// Effect numbers.
#define FX_COPY 0
#define FX_BLIND 1
#define FX_CRUSH 2
#define FX_DIAGONAL 3
#define FX_DRIP 4
#define FX_EXPLODE 5
#define FX_RANDOM 6
#define FX_SAND 7
#define FX_SLIDE 8
#define FX_SPIRAL 9
#define FX_SPLIT 10
#define FX_WEAVE 11
#define FX_WIPE 12
#define FX_SNAKE 13
#define FX_SLIDEBLIND 14
#define FX_SLIDEWEAVE 15
#define FX_INTERLEAVE 16
#define FX_GROWLINES 17
#define FX_LASTEFFECT 17

// Direction bits: 1 toward the left, 2 toward the right, 4 upward, 8 downward.
#define FXDIR_LEFT 1
#define FXDIR_RIGHT 2
#define FXDIR_UP 4
#define FXDIR_DOWN 8

// The engine's view of the caller's record: the public fields, then the working area, which the
// engine sets afresh in every call.
typedef struct fxeffectstruc {
    short iEffect;
    short iDir;
    short bTiling;  // written as -1 for true
    short iHGrain;
    short iVGrain;
    short iSGrain;
    DWORD dwDelay;
    WORD iBreakMsg;
    WORD wBreakParam;
    // working area
    HWND hWnd;
    HDC hDC;
    HDC hMemDC;
    HBITMAP hBitmap;
    HBITMAP hOldBitmap;
    short iSX, iSY;
    short iSWidth, iSDepth;
    short iDX, iDY;
    short iDHGrain, iDVGrain;
    short iNumHGrains, iNumVGrains;
    short iNumSGrains;
    BYTE internalRes[18];
} FXEFFECTSTRUC;
typedef FXEFFECTSTRUC FAR* LPFXEFFECTSTRUC;

#define FX_RESERVED_BYTES (sizeof(FXEFFECTSTRUC) - offsetof(FXEFFECTSTRUC, hWnd))

// The caller's record. Handles are pointer-sized here, so the reserved area is larger than the
// 50 bytes of a 16-bit build; the field order is the same.
typedef struct fxeffect {
    short iEffect;
    short iDir;
    short bTiling;
    short iHGrain;
    short iVGrain;
    short iSGrain;
    DWORD dwDelay;
    WORD iBreakMsg;
    WORD wBreakParam;
    alignas(FXEFFECTSTRUC) BYTE reserved[FX_RESERVED_BYTES];
} FXEFFECT;
typedef FXEFFECT FAR* LPFXEFFECT;

static_assert(sizeof(FXEFFECT) == sizeof(FXEFFECTSTRUC), "the two views must cover the same block");
static_assert(alignof(FXEFFECT) == alignof(FXEFFECTSTRUC), "the two views must align alike");
static_assert(offsetof(FXEFFECT, iEffect) == offsetof(FXEFFECTSTRUC, iEffect));
static_assert(offsetof(FXEFFECT, iDir) == offsetof(FXEFFECTSTRUC, iDir));
static_assert(offsetof(FXEFFECT, bTiling) == offsetof(FXEFFECTSTRUC, bTiling));
static_assert(offsetof(FXEFFECT, iHGrain) == offsetof(FXEFFECTSTRUC, iHGrain));
static_assert(offsetof(FXEFFECT, iVGrain) == offsetof(FXEFFECTSTRUC, iVGrain));
static_assert(offsetof(FXEFFECT, iSGrain) == offsetof(FXEFFECTSTRUC, iSGrain));
static_assert(offsetof(FXEFFECT, dwDelay) == offsetof(FXEFFECTSTRUC, dwDelay));
static_assert(offsetof(FXEFFECT, iBreakMsg) == offsetof(FXEFFECTSTRUC, iBreakMsg));
static_assert(offsetof(FXEFFECT, wBreakParam) == offsetof(FXEFFECTSTRUC, wBreakParam));
static_assert(offsetof(FXEFFECT, reserved) == offsetof(FXEFFECTSTRUC, hWnd));

// The engine's view of a caller's record.
inline LPFXEFFECTSTRUC fxView(LPFXEFFECT lpfx) { return reinterpret_cast<LPFXEFFECTSTRUC>(lpfx); }

// Presents the region (iSX, iSY, iSWidth, iSDepth) of hBitmap at (iDX, iDY) of hWnd's client area
// through the effect that lpfx describes. Any of the six coordinates may be -1 for its default.
short fxBitmapDisplay(HBITMAP hBitmap, short iSX, short iSY, short iSWidth, short iSDepth, HWND hWnd, short iDX,
                      short iDY, LPFXEFFECT lpfx);

// Covers the region at (iDX, iDY) of hWnd's client area with clrref through the effect of lpfx.
short fxClearDisplay(HWND hWnd, short iDX, short iDY, short iDWidth, short iDDepth, COLORREF clrref,
                     LPFXEFFECT lpfx);

// The pacing hook, called after every step of an effect: waits dwDelay milliseconds while
// watching for input; 0, or FXERR_BREAKOUT when input was seen. It lives with the director.
short fxDelay(LPFXEFFECTSTRUC fx);
