/*
 * Scans the palette from the front for the smallest squared RGB distance and stops at an exact
 * match; an empty palette gives 0.
 */
#include "platform/gdi/colormap.h"

namespace platform {

int nearestIndex(const uint32_t* palette, int count, uint32_t xrgb) {
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < count; ++i) {
        int d = colorDistance(palette[i], xrgb);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace platform
