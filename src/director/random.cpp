#include "director/saver.h"

static DWORD dwRandomState;

void SeedRandom(WORD seed) { dwRandomState = seed; }

// Bits 16 to 30 of the next state of a linear congruential generator.
static short NextRandom(void) {
    dwRandomState = dwRandomState * 214013u + 2531011u;
    return static_cast<short>((dwRandomState >> 16) & 0x7FFF);
}

short GetRandom(short iupper) {
    short randomrange = static_cast<short>(32767 / iupper);
    short retvalue;
    do {
        retvalue = static_cast<short>(NextRandom() / randomrange + 1);
    } while (retvalue > iupper);
    return retvalue;
}
