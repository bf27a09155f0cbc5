// Inside the effects engine: the grain primitives and the effect routines.
//
// Every routine keeps one rule for a failed copy (fxDisplayGrain answering FXERR_BLT, as for a
// window that went away): the failure ends the step it happens in, the rest of that step's copies
// are not tried, and the effect goes on with its pacing call and its next step; its status is
// the pacing call's. The steps are the routine's own: a row of a sweep, the mirrored copies of an
// opening, the two lines of a split, one destination row of the sand. The dissolve is the one
// exception: it paces only after good copies, so its first failed copy ends the whole effect with
// FXERR_BLT. The plain copy (effect 0) is a single copy, whose failure is its result. A new
// routine keeps the rule; FailedCopiesEndTheirStepOnly in the order tests holds each to it.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "fxeffect.h"

// Grain primitives. Offsets are relative to the region's origins.
short fxBeginGrain(LPFXEFFECTSTRUC fx);
short fxDisplayGrain(short iGSX, short iGSY, short iGDX, short iGDY, LPFXEFFECTSTRUC fx);
void fxEndGrain(LPFXEFFECTSTRUC fx);

// Grain (c, r) of the grid, source and destination alike.
inline short fxGridGrain(int c, int r, LPFXEFFECTSTRUC fx) {
    short x = static_cast<short>(c * fx->iHGrain);
    short y = static_cast<short>(r * fx->iVGrain);
    return fxDisplayGrain(x, y, x, y, fx);
}

// A grid without a single grain: every effect on it ends at once.
inline bool fxGridEmpty(LPFXEFFECTSTRUC fx) { return fx->iNumHGrains <= 0 || fx->iNumVGrains <= 0; }

// How every effect starts: -2004 for a direction it does not take, nothing drawn; then 0 at once
// on an empty grid. False when the effect ends there with iStatus.
inline bool fxOpen(LPFXEFFECTSTRUC fx, std::initializer_list<short> accepted, short& iStatus) {
    iStatus = FX_OK;
    if (std::find(accepted.begin(), accepted.end(), fx->iDir) == accepted.end()) {
        iStatus = FXERR_BADDIR;
        return false;
    }
    return !fxGridEmpty(fx);
}

// Slats per grain of size iSize: rounded up.
inline short fxSlatCount(short iSize, short iSGrain) {
    return static_cast<short>(iSize / iSGrain + (iSize % iSGrain != 0 ? 1 : 0));
}

// Sweeps.
short fxWipeEffect(LPFXEFFECTSTRUC fx);
short fxSlideEffect(LPFXEFFECTSTRUC fx);
short fxWeaveEffect(LPFXEFFECTSTRUC fx);
short fxSlideWeaveEffect(LPFXEFFECTSTRUC fx);
short fxInterleaveEffect(LPFXEFFECTSTRUC fx);

// Slatted effects.
short fxBlindEffect(LPFXEFFECTSTRUC fx);
short fxSlideBlindEffect(LPFXEFFECTSTRUC fx);
short fxGrowLinesEffect(LPFXEFFECTSTRUC fx);

// Symmetric openings.
short fxCrushEffect(LPFXEFFECTSTRUC fx);
short fxSplitEffect(LPFXEFFECTSTRUC fx);
short fxExplodeEffect(LPFXEFFECTSTRUC fx);

// Paths.
short fxSnakeEffect(LPFXEFFECTSTRUC fx);
short fxSpiralEffect(LPFXEFFECTSTRUC fx);
short fxDiagonalEffect(LPFXEFFECTSTRUC fx);

// Dissolve and falling rows.
extern const DWORD fxRandMasks[32];
short fxRandomEffect(LPFXEFFECTSTRUC fx);
short fxDripEffect(LPFXEFFECTSTRUC fx);
short fxSandEffect(LPFXEFFECTSTRUC fx);
