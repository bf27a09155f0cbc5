// Symmetric openings: crush, split and explode.
#include "fxgrain.h"

namespace {

// Draws the lines a and b (rows for code 1, columns for code 2), each grain of a before the
// matching grain of b; a single line is drawn once.
short fxLinePair(int a, int b, bool bRows, LPFXEFFECTSTRUC fx) {
    short iStatus = FX_OK;
    int grains = bRows ? fx->iNumHGrains : fx->iNumVGrains;
    for (int g = 0; g < grains && iStatus == FX_OK; g++) {
        iStatus = bRows ? fxGridGrain(g, a, fx) : fxGridGrain(a, g, fx);
        if (a != b && iStatus == FX_OK) iStatus = bRows ? fxGridGrain(g, b, fx) : fxGridGrain(b, g, fx);
    }
    return iStatus;
}

// Four grains mirrored about the middle, made without a status test between them.
short fxFour(int c1, int r1, int c2, int r2, int c3, int r3, int c4, int r4, LPFXEFFECTSTRUC fx) {
    short iStatus;
    iStatus = fxGridGrain(c1, r1, fx);
    iStatus = fxGridGrain(c2, r2, fx);
    iStatus = fxGridGrain(c3, r3, fx);
    iStatus = fxGridGrain(c4, r4, fx);
    return iStatus;
}

}  // namespace

short fxCrushEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    bool bRows = iDir == 1;
    int count = bRows ? fx->iNumVGrains : fx->iNumHGrains;

    // From both edges toward the middle.
    for (int s = 0; s <= count - 1 - s && iStatus == FX_OK; s++) {
        iStatus = fxLinePair(s, count - 1 - s, bRows, fx);
        iStatus = fxDelay(fx);
    }
    return iStatus;
}

short fxSplitEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    bool bRows = iDir == 1;
    int count = bRows ? fx->iNumVGrains : fx->iNumHGrains;

    // From the middle line (or the two middle lines) outward.
    int i = count / 2;
    int m = (count - 1) & 1;
    for (int j = 0; i + j <= count - 1 && iStatus == FX_OK; j++) {
        iStatus = fxLinePair(i - j - m, i + j, bRows, fx);
        iStatus = fxDelay(fx);
    }
    return iStatus;
}

short fxExplodeEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;

    if (iDir == 1) {
        // A cross from the centre: bars grow by a row and a column on each side per step.
        int k = nh / 2, l = nv / 2;
        while ((k >= 0 || l >= 0) && iStatus == FX_OK) {
            if (l >= 0) {
                for (int i = 0; i <= k && iStatus == FX_OK; i++)
                    iStatus = fxFour(i, l, nh - 1 - i, l, nh - 1 - i, nv - 1 - l, i, nv - 1 - l, fx);
            }
            if (k >= 0) {
                for (int j = 0; j <= l && iStatus == FX_OK; j++)
                    iStatus = fxFour(k, j, k, nv - 1 - j, nh - 1 - k, nv - 1 - j, nh - 1 - k, j, fx);
            }
            iStatus = fxDelay(fx);
            k--;
            l--;
        }
    } else {
        // Squares from the corners: each step adds a column, then a row, to every square.
        for (int s = 0; (s <= nv - 1 - s || s <= nh - 1 - s) && iStatus == FX_OK; s++) {
            for (int i = 0; i <= s - 1 && iStatus == FX_OK; i++)
                iStatus = fxFour(s, i, nh - 1 - s, i, nh - 1 - s, nv - 1 - i, s, nv - 1 - i, fx);
            for (int i = 0; i <= s && iStatus == FX_OK; i++)
                iStatus = fxFour(i, s, i, nv - 1 - s, nh - 1 - i, nv - 1 - s, nh - 1 - i, s, fx);
            iStatus = fxDelay(fx);
        }
    }
    return iStatus;
}
