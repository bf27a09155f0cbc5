// The input tests that the effects' pacing shares with the director, and the break-out state
// (director/state.h) through which the two hand a break-out on.
#pragma once

#include "platform/win.h"
#include "state.h"

// 1 when pCurrMousePos differs from pFirstMousePos; one pixel is a movement.
short MouseMoved(void);

// Whether a message taken out of the queue breaks into an effect or a pause as a key does: a key,
// a left or right button, or a quit, which is put back so that the show's loops do not lose it.
BOOL IsBreakIn(const MSG& msg);

// Whether a wait that began at dwStart for dwDelay milliseconds goes on at dwNow: until the first
// reading past the 32-bit deadline, which wraps.
BOOL fxDelayPending(DWORD dwStart, DWORD dwDelay, DWORD dwNow);
