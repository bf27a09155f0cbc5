// Dissolve and falling rows: random, drip and sand.
#include "fxgrain.h"

// Feedback masks: entry k steps a (k + 1)-bit register through all its nonzero values.
const DWORD fxRandMasks[32] = {
    0x1,        0x3,        0x6,        0xC,        0x14,       0x30,       0x60,       0xB8,
    0x110,      0x240,      0x500,      0xCA0,      0x1B00,     0x3500,     0x6000,     0xB400,
    0x12000,    0x20400,    0x72000,    0x90000,    0x140000,   0x300000,   0x420000,   0xD80000,
    0x1200000,  0x3880000,  0x7200000,  0x9000000,  0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

namespace {

// How many shifts right by one bring n to 0.
short fxBitLength(int n) {
    short bits = 0;
    while (n > 0) {
        n >>= 1;
        bits++;
    }
    return bits;
}

}  // namespace

short fxRandomEffect(LPFXEFFECTSTRUC fx) {
    short iStatus = FX_OK;
    if (fxGridEmpty(fx)) return FX_OK;
    short iHorBits = fxBitLength(fx->iNumHGrains);
    short iVerBits = fxBitLength(fx->iNumVGrains);
    // One bit more than the column and row bits together.
    short iRegWidth = static_cast<short>(iHorBits + iVerBits);
    DWORD lMask = fxRandMasks[iRegWidth];
    short iRowShift = iHorBits;
    DWORD iColMask = (1u << iHorBits) - 1;

    DWORD lElement = 1;
    do {
        DWORD c = lElement & iColMask;
        DWORD r = lElement >> iRowShift;
        // No range test: elements past the grid land beside or below the region.
        short x = static_cast<short>(c * static_cast<DWORD>(fx->iHGrain));
        short y = static_cast<short>(r * static_cast<DWORD>(fx->iVGrain));
        iStatus = fxDisplayGrain(x, y, x, y, fx);
        // A failed copy ends the dissolve.
        if (iStatus == FX_OK) iStatus = fxDelay(fx);
        lElement = (lElement & 1) ? (lElement >> 1) ^ lMask : lElement >> 1;
    } while (lElement != 1 && iStatus == FX_OK);

    // The register never yields element 0.
    if (iStatus == FX_OK) iStatus = fxGridGrain(0, 0, fx);
    return iStatus;
}

short fxDripEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;
    bool bDown = iDir == FXDIR_DOWN;

    // Every picture row runs from its place to the far edge; one step per copy.
    for (int a = 0; a < nv && iStatus == FX_OK; a++) {
        int i = bDown ? a : nv - 1 - a;
        int steps = bDown ? nv - i : i + 1;
        for (int b = 0; b < steps && iStatus == FX_OK; b++) {
            int j = bDown ? i + b : i - b;
            for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                short x = static_cast<short>(c * h);
                iStatus = fxDisplayGrain(x, static_cast<short>(i * v), x, static_cast<short>(j * v), fx);
                iStatus = fxDelay(fx);
            }
        }
    }
    return iStatus;
}

short fxSandEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;

    if (iDir == FXDIR_DOWN) {
        // Rows fall from the top onto the pile, bottom row first; a pacing call per row reached.
        for (int i = nv - 1; i >= 0 && iStatus == FX_OK; i--) {
            for (int j = 0; j <= i && iStatus == FX_OK; j++) {
                for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                    short x = static_cast<short>(c * h);
                    iStatus = fxDisplayGrain(x, static_cast<short>(i * v), x, static_cast<short>(j * v), fx);
                }
                iStatus = fxDelay(fx);
            }
        }
    } else {
        // Rows rise from the bottom, top row first; a pacing call per copy.
        for (int i = 0; i < nv && iStatus == FX_OK; i++) {
            for (int j = nv - 1; j >= i && iStatus == FX_OK; j--) {
                for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                    short x = static_cast<short>(c * h);
                    iStatus = fxDisplayGrain(x, static_cast<short>(i * v), x, static_cast<short>(j * v), fx);
                    iStatus = fxDelay(fx);
                }
            }
        }
    }
    return iStatus;
}
