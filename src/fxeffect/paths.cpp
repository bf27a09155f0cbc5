// Paths: snake, spiral and diagonal. In the snake and the spiral one step is one grain.
#include "fxgrain.h"

short fxSnakeEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP, FXDIR_RIGHT, FXDIR_LEFT}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;
    int xMax = (nh - 1) * h, yMax = (nv - 1) * v;

    // 8 and 2 start at the top-left corner, 4 and 1 at the bottom-right one.
    bool bFromStart = iDir == FXDIR_DOWN || iDir == FXDIR_RIGHT;
    int x = bFromStart ? 0 : xMax, y = bFromStart ? 0 : yMax;
    int dx = bFromStart ? 1 : -1, dy = dx;
    bool bAlongRows = iDir == FXDIR_DOWN || iDir == FXDIR_UP;

    int steps = nh * nv;
    for (int n = 0; n < steps && iStatus == FX_OK; n++) {
        iStatus = fxDisplayGrain(static_cast<short>(x), static_cast<short>(y), static_cast<short>(x),
                                 static_cast<short>(y), fx);
        iStatus = fxDelay(fx);
        if (bAlongRows) {
            x += dx * h;
            if (x < 0 || x > xMax) {
                x = x < 0 ? 0 : xMax;
                dx = -dx;
                y += dy * v;
            }
        } else {
            y += dy * v;
            if (y < 0 || y > yMax) {
                y = y < 0 ? 0 : yMax;
                dy = -dy;
                x += dx * h;
            }
        }
    }
    return iStatus;
}

namespace {

// One grain of the spiral, then its pacing call.
short fxSpiralStep(int i, int j, LPFXEFFECTSTRUC fx) {
    fxGridGrain(i, j, fx);
    return fxDelay(fx);
}

// From the outside in, clockwise from the top-left corner, one ring per pass.
short fxSpiralIn(LPFXEFFECTSTRUC fx) {
    short iStatus = FX_OK;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int i = 0, j = 0, k = nh - 1, l = nv - 1;
    while (k >= 0 && l >= 0 && iStatus == FX_OK) {
        k--;
        l--;
        int m = i;
        while (i < nh && i < m + k + 1 && iStatus == FX_OK) iStatus = fxSpiralStep(i++, j, fx);
        int n = j;
        while (j < nv && j < n + l + 1 && iStatus == FX_OK) iStatus = fxSpiralStep(i, j++, fx);
        m = i;
        while (i >= 0 && i > m - k - 1 && iStatus == FX_OK) iStatus = fxSpiralStep(i--, j, fx);
        n = j;
        while (j >= 0 && j > n - l && iStatus == FX_OK) iStatus = fxSpiralStep(i, j--, fx);
        if (iStatus == FX_OK) iStatus = fxSpiralStep(i, j, fx);
        i++;
        k--;
        l--;
    }
    return iStatus;
}

enum SpiralLeg { LEG_LEFT, LEG_DOWN, LEG_RIGHT, LEG_UP };

// From the centre out, counter-clockwise, around a core of the grid's shape.
short fxSpiralOut(LPFXEFFECTSTRUC fx) {
    short iStatus = FX_OK;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int i, j, k, l;
    SpiralLeg leg;
    if (nh > nv) {
        k = nh - nv;
        l = 0;
        i = (nh + k) / 2;
        j = (nv - 1) / 2;
        leg = LEG_LEFT;
    } else {
        k = 0;
        l = nv - nh;
        i = (nh - 1) / 2;
        j = (nv + l) / 2;
        leg = LEG_UP;
    }
    // The centre grain has no pacing call of its own.
    iStatus = fxGridGrain(i, j, fx);

    // The loop condition is tested before every leg.
    while ((k <= nh || l <= nv) && iStatus == FX_OK) {
        int m = i, n = j;
        switch (leg) {
            case LEG_LEFT:
                if (0 <= j && j <= nv - 1) {
                    k++;
                    while (i > 0 && i > m - k && iStatus == FX_OK) iStatus = fxSpiralStep(--i, j, fx);
                }
                leg = LEG_DOWN;
                break;
            case LEG_DOWN:
                if (0 <= i && i <= nh - 1) {
                    l++;
                    while (j < nv - 1 && j < n + l && iStatus == FX_OK) iStatus = fxSpiralStep(i, ++j, fx);
                }
                leg = LEG_RIGHT;
                break;
            case LEG_RIGHT:
                if (0 <= j && j <= nv - 1) {
                    k++;
                    while (i < nh - 1 && i < m + k && iStatus == FX_OK) iStatus = fxSpiralStep(++i, j, fx);
                }
                leg = LEG_UP;
                break;
            case LEG_UP:
                if (0 <= i && i <= nh - 1) {
                    l++;
                    while (j > 0 && j > n - l && iStatus == FX_OK) iStatus = fxSpiralStep(i, --j, fx);
                }
                leg = LEG_LEFT;
                break;
        }
    }
    return iStatus;
}

}  // namespace

short fxSpiralEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    // An empty grid would keep the outward spiral's legs running for ever.
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    return fx->iDir == 2 ? fxSpiralIn(fx) : fxSpiralOut(fx);
}

short fxDiagonalEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {10, 6, 9, 5}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;

    // Rightward diagonals (10, 6) count steps up from 0, leftward ones (9, 5) down from NH - 1.
    bool bRightward = iDir == 10 || iDir == 6;
    bool bFromTop = iDir == 10 || iDir == 9;
    int iFirst = bRightward ? 0 : nh - 1;
    int iLast = bRightward ? nh + nv - 1 : -nv;
    int iStep = bRightward ? 1 : -1;
    for (int i = iFirst; (bRightward ? i <= iLast : i >= iLast) && iStatus == FX_OK; i += iStep) {
        for (int n = 0; n < nv && iStatus == FX_OK; n++) {
            int r = bFromTop ? n : nv - 1 - n;
            int along = bFromTop ? r : nv - 1 - r;  // distance from the starting row
            int c = bRightward ? i - along : i + along;
            if (c >= 0 && c <= nh - 1) iStatus = fxGridGrain(c, r, fx);
        }
        // Also after a step that copied nothing.
        iStatus = fxDelay(fx);
    }
    return iStatus;
}
