// Sweeps: wipe, slide, weave, slide weave and interleave.
#include "fxgrain.h"

short fxWipeEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP, FXDIR_RIGHT, FXDIR_LEFT}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;

    if (iDir == FXDIR_DOWN || iDir == FXDIR_UP) {
        // One grain row per step.
        for (int n = 0; n < nv && iStatus == FX_OK; n++) {
            int r = iDir == FXDIR_DOWN ? n : nv - 1 - n;
            for (int c = 0; c < nh && iStatus == FX_OK; c++) iStatus = fxGridGrain(c, r, fx);
            iStatus = fxDelay(fx);
        }
    } else {
        // One grain column per step.
        for (int n = 0; n < nh && iStatus == FX_OK; n++) {
            int c = iDir == FXDIR_RIGHT ? n : nh - 1 - n;
            for (int r = 0; r < nv && iStatus == FX_OK; r++) iStatus = fxGridGrain(c, r, fx);
            iStatus = fxDelay(fx);
        }
    }
    return iStatus;
}

short fxSlideEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP, FXDIR_RIGHT, FXDIR_LEFT}, iStatus)) return iStatus;
    // A tile has no far part to slide in first.
    if (fx->bTiling) return fxWipeEffect(fx);
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;

    if (iDir == FXDIR_DOWN || iDir == FXDIR_UP) {
        // The band grows by one grain row per step, far part of the picture first.
        for (int n = 0; n < nv && iStatus == FX_OK; n++) {
            short y = static_cast<short>((nv - 1 - n) * v);
            for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                short x = static_cast<short>(c * h);
                if (iDir == FXDIR_DOWN) iStatus = fxDisplayGrain(x, y, x, 0, fx);
                else iStatus = fxDisplayGrain(x, 0, x, y, fx);
            }
            fx->iDVGrain = static_cast<short>(fx->iDVGrain + v);
            iStatus = fxDelay(fx);
        }
    } else {
        for (int n = 0; n < nh && iStatus == FX_OK; n++) {
            short x = static_cast<short>((nh - 1 - n) * h);
            for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                short y = static_cast<short>(r * v);
                if (iDir == FXDIR_RIGHT) iStatus = fxDisplayGrain(x, y, 0, y, fx);
                else iStatus = fxDisplayGrain(0, y, x, y, fx);
            }
            fx->iDHGrain = static_cast<short>(fx->iDHGrain + h);
            iStatus = fxDelay(fx);
        }
    }
    return iStatus;
}

short fxWeaveEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;

    if (iDir == 1) {
        // Even grain rows fill from the left, odd ones from the right.
        for (int i = 0; i < nh && iStatus == FX_OK; i++) {
            for (int r = 0; r < nv && iStatus == FX_OK; r++) iStatus = fxGridGrain(r % 2 == 0 ? i : nh - 1 - i, r, fx);
            iStatus = fxDelay(fx);
        }
    } else {
        // Even grain columns fill from the top, odd ones from the bottom.
        for (int i = 0; i < nv && iStatus == FX_OK; i++) {
            for (int c = 0; c < nh && iStatus == FX_OK; c++) iStatus = fxGridGrain(c, c % 2 == 0 ? i : nv - 1 - i, fx);
            iStatus = fxDelay(fx);
        }
    }
    return iStatus;
}

short fxSlideWeaveEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    if (fx->bTiling) return fxWeaveEffect(fx);
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;

    if (iDir == 1) {
        // Even grain rows slide in from the left, odd ones from the right.
        for (int n = 0; n < nh && iStatus == FX_OK; n++) {
            short x = static_cast<short>((nh - 1 - n) * h);
            for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                short y = static_cast<short>(r * v);
                if (r % 2 == 0) iStatus = fxDisplayGrain(x, y, 0, y, fx);
                else iStatus = fxDisplayGrain(0, y, x, y, fx);
            }
            fx->iDHGrain = static_cast<short>(fx->iDHGrain + h);
            iStatus = fxDelay(fx);
        }
    } else {
        // Even grain columns slide in from the top, odd ones from the bottom.
        for (int n = 0; n < nv && iStatus == FX_OK; n++) {
            short y = static_cast<short>((nv - 1 - n) * v);
            for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                short x = static_cast<short>(c * h);
                if (c % 2 == 0) iStatus = fxDisplayGrain(x, y, x, 0, fx);
                else iStatus = fxDisplayGrain(x, 0, x, y, fx);
            }
            fx->iDVGrain = static_cast<short>(fx->iDVGrain + v);
            iStatus = fxDelay(fx);
        }
    }
    return iStatus;
}

short fxInterleaveEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    // Lines are grain rows for code 1 and grain columns for code 2.
    int lines = iDir == 1 ? fx->iNumVGrains : fx->iNumHGrains;
    int grains = iDir == 1 ? fx->iNumHGrains : fx->iNumVGrains;

    int even = 0;
    int odd = (lines - 1) % 2 == 1 ? lines - 1 : lines - 2;
    while ((even < lines || odd >= 1) && iStatus == FX_OK) {
        bool bEven = even < lines, bOdd = odd >= 1;
        // Even lines run from their start, odd lines from their end, grain by grain in turn.
        for (int k = 0; k < grains && iStatus == FX_OK; k++) {
            if (bEven) iStatus = iDir == 1 ? fxGridGrain(k, even, fx) : fxGridGrain(even, k, fx);
            if (bOdd) {
                int kk = grains - 1 - k;
                iStatus = iDir == 1 ? fxGridGrain(kk, odd, fx) : fxGridGrain(odd, kk, fx);
            }
        }
        iStatus = fxDelay(fx);
        even += 2;
        odd -= 2;
    }
    return iStatus;
}
