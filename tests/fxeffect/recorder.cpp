// The pacing hook of the engine-only tests: records the call and reports a break-out on demand.
#include "harness.h"

short fxDelay(LPFXEFFECTSTRUC fx) {
    fxLog.push_back(FxEvent{true, 0, 0, 0, 0, 0, 0});
    if (++fxPaces == 1) fxTilingAtFirstPace = fx->bTiling;
    return fxBreakAtPace && fxPaces == fxBreakAtPace ? FXERR_BREAKOUT : FX_OK;
}
