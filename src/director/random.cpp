#include "random.h"

static DWORD dwRandomState;

void SeedRandom(WORD seed) { dwRandomState = seed; }

// Bits 16 to 30 of the next state of a linear congruential generator.
static short NextRandom(void) {
    dwRandomState = dwRandomState * 214013u + 2531011u;
    return static_cast<short>((dwRandomState >> 16) & 0x7FFF);
}

short GetRandom(short iupper) {
    // A bound below 1 (a screen smaller than a picture) would divide by zero or never end.
    if (iupper < 1) iupper = 1;
    const int randomrange = 32767 / iupper;
    int retvalue;
    do {
        // In int: with a range of 1 the top draw gives 32768, which a short would wrap negative.
        retvalue = NextRandom() / randomrange + 1;
    } while (retvalue > iupper);
    return static_cast<short>(retvalue);
}
