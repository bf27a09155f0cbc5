// The show's random numbers.
#pragma once

#include "platform/win.h"

// A uniformly distributed integer from 1 to iupper (at least 1).
short GetRandom(short iupper);
// Seeds the generator; the saver does it once, with the low 16 bits of the clock.
void SeedRandom(WORD seed);
