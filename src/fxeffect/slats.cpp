// Slatted effects: blind, slide blind and grow lines. In tiling mode their source offsets point at
// the matching slat inside the tile.
#include "fxgrain.h"

// Draws every slat once, straight into its final place. The copy size in the slat direction is
// replaced by iSGrain, while the other one keeps the value fxBitmapDisplay set. That value is set
// afresh on the next call, so nothing is restored here.
short fxBlindEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain, s = fx->iSGrain;
    bool bTile = fx->bTiling != 0;

    if (iDir == 1) {
        // Horizontal slats: slat k of every grain, grain row by grain row.
        fx->iDVGrain = fx->iSGrain;
        // Counts from iVGrain because iDVGrain already holds the slat height. The division is
        // sound since fxBitmapDisplay refuses a slatted effect whose iSGrain is not positive. With
        // iVGrain 10 and iSGrain 4 there are 3 slats, starting at 0, 4 and 8.
        fx->iNumSGrains = fxSlatCount(fx->iVGrain, fx->iSGrain);
        for (int k = 0; k < fx->iNumSGrains && iStatus == FX_OK; k++) {
            for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                short y = static_cast<short>(r * v + k * s);
                for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                    short x = static_cast<short>(c * h);
                    // Every grain shows the same tile, so the source keeps only the slat offset
                    // and drops the grain's own position.
                    if (bTile) iStatus = fxDisplayGrain(0, static_cast<short>(k * s), x, y, fx);
                    else iStatus = fxDisplayGrain(x, y, x, y, fx);
                }
                // One pause per grain row and slat: 3 rows of 4 slats make 12 calls. A break-out
                // status ends both outer loops.
                iStatus = fxDelay(fx);
            }
        }
    } else {
        // Vertical slats: slat k of every grain, grain column by grain column.
        fx->iDHGrain = fx->iSGrain;
        fx->iNumSGrains = fxSlatCount(fx->iHGrain, fx->iSGrain);
        for (int k = 0; k < fx->iNumSGrains && iStatus == FX_OK; k++) {
            for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                short x = static_cast<short>(c * h + k * s);
                for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                    short y = static_cast<short>(r * v);
                    if (bTile) iStatus = fxDisplayGrain(static_cast<short>(k * s), 0, x, y, fx);
                    else iStatus = fxDisplayGrain(x, y, x, y, fx);
                }
                iStatus = fxDelay(fx);
            }
        }
    }
    return iStatus;
}

// Redraws each grain on every pass with a taller or wider piece of its picture, always placed at
// the grain's top or left edge. The piece is taken from the far end of the grain, which makes the
// picture appear to slide in.
short fxSlideBlindEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {1, 2}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain;
    bool bTile = fx->bTiling != 0;

    if (iDir == 1) {
        // Each grain's picture moves down into it, one slat further per pass.
        fx->iDVGrain = fx->iSGrain;
        fx->iNumSGrains = fxSlatCount(fx->iVGrain, fx->iSGrain);
        for (int k = 0; k < fx->iNumSGrains && iStatus == FX_OK; k++) {
            for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                short y = static_cast<short>(r * v);
                // The source starts so that the piece ends at the grain's lower edge. With v 12
                // and iSGrain 4, the passes copy 4, 8 and 12 rows from offsets 8, 4 and 0.
                short yFrom = static_cast<short>(v - fx->iDVGrain);
                for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                    short x = static_cast<short>(c * h);
                    if (bTile) iStatus = fxDisplayGrain(0, yFrom, x, y, fx);
                    else iStatus = fxDisplayGrain(x, static_cast<short>(y + yFrom), x, y, fx);
                }
                iStatus = fxDelay(fx);
            }
            // Grows only after all grain rows are done, because both yFrom and the copy height in
            // fxDisplayGrain read this field.
            fx->iDVGrain = static_cast<short>(fx->iDVGrain + fx->iSGrain);
        }
    } else {
        // Each grain's picture moves rightward into it.
        fx->iDHGrain = fx->iSGrain;
        fx->iNumSGrains = fxSlatCount(fx->iHGrain, fx->iSGrain);
        for (int k = 0; k < fx->iNumSGrains && iStatus == FX_OK; k++) {
            for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                short x = static_cast<short>(c * h);
                short xFrom = static_cast<short>(h - fx->iDHGrain);
                for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                    short y = static_cast<short>(r * v);
                    if (bTile) iStatus = fxDisplayGrain(xFrom, 0, x, y, fx);
                    else iStatus = fxDisplayGrain(static_cast<short>(x + xFrom), y, x, y, fx);
                }
                iStatus = fxDelay(fx);
            }
            fx->iDHGrain = static_cast<short>(fx->iDHGrain + fx->iSGrain);
        }
    }
    return iStatus;
}

// Runs a wave over the grid: each step k draws up to one slat in each of several neighbouring
// grain lines, so a line fills slat by slat while the wave has already reached the next ones.
short fxGrowLinesEffect(LPFXEFFECTSTRUC fx) {
    short iStatus;
    short iDir = fx->iDir;
    if (!fxOpen(fx, {FXDIR_DOWN, FXDIR_UP, FXDIR_RIGHT, FXDIR_LEFT}, iStatus)) return iStatus;
    int nh = fx->iNumHGrains, nv = fx->iNumVGrains;
    int h = fx->iHGrain, v = fx->iVGrain, s = fx->iSGrain;
    bool bTile = fx->bTiling != 0;
    bool bVertical = iDir == FXDIR_DOWN || iDir == FXDIR_UP;
    // Wave offsets are kept in full integers: no 16-bit wrapping on large regions.
    int grain = bVertical ? v : h;  // grain size along the travel
    int count = bVertical ? nv : nh;  // grain lines along the travel
    int limit = bVertical ? fx->iSDepth : fx->iSWidth;

    if (bVertical) {
        fx->iDVGrain = fx->iSGrain;
        fx->iNumSGrains = fxSlatCount(fx->iVGrain, fx->iSGrain);
    } else {
        fx->iDHGrain = fx->iSGrain;
        fx->iNumSGrains = fxSlatCount(fx->iHGrain, fx->iSGrain);
    }
    int ns = fx->iNumSGrains;
    bool bForward = iDir == FXDIR_DOWN || iDir == FXDIR_RIGHT;
    int kFirst = bForward ? 0 : count - 1;
    int kLast = bForward ? count + ns - 1 : -ns + 1;
    int kStep = bForward ? 1 : -1;
    int jStep = bForward ? -1 : 1;

    for (int k = kFirst; (bForward ? k <= kLast : k >= kLast) && iStatus == FX_OK; k += kStep) {
        for (int n = 0, j = 0; n < ns && iStatus == FX_OK; n++, j += jStep) {
            // Going forward this equals (k - n) * grain + n * s, which is slat n of line k - n.
            // With grain 10 and s 2, step 3 draws at 30, 22, 14 and 6. Going backward, n = 0 gives
            // the start of line k, and each later n lies one line further on and s pixels nearer
            // its start: 10, 18, 26 for k = 1.
            int at = k * grain + j * (grain - s);
            // Skips lines the wave has not reached or has already left. It must come before the
            // casts and the remainder below: it keeps the offset within 0 to a short's maximum,
            // and the remainder from going negative.
            if (at < 0 || at > limit) continue;
            short inTile = static_cast<short>(at % grain);
            if (bVertical) {
                for (int c = 0; c < nh && iStatus == FX_OK; c++) {
                    short x = static_cast<short>(c * h);
                    iStatus = fxDisplayGrain(bTile ? 0 : x, bTile ? inTile : static_cast<short>(at), x,
                                             static_cast<short>(at), fx);
                }
            } else {
                for (int r = 0; r < nv && iStatus == FX_OK; r++) {
                    short y = static_cast<short>(r * v);
                    iStatus = fxDisplayGrain(bTile ? inTile : static_cast<short>(at), bTile ? 0 : y,
                                             static_cast<short>(at), y, fx);
                }
            }
        }
        // Also after a step that copied nothing.
        iStatus = fxDelay(fx);
    }
    return iStatus;
}
