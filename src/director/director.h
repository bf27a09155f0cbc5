// The show director's shared data and the input tests that the effects' pacing shares with it.
#pragma once

#include "platform/win.h"

// Break-out state: the reference and last sampled cursor positions (screen coordinates), set by
// the director and by fxDelay; the flags are set at a break-out and cleared by the director.
extern POINT pFirstMousePos;
extern POINT pCurrMousePos;
extern short bBreakOut;
extern short bKeyDown;  // 1 for a key or mouse button, 0 for a movement

// 1 when pCurrMousePos differs from pFirstMousePos; one pixel is a movement.
short MouseMoved(void);

// Whether a message taken out of the queue breaks into an effect or a pause as a key does: a key,
// a left or right button, or a quit, which is put back so that the show's loops do not lose it.
BOOL IsBreakIn(const MSG& msg);

// Whether a wait that began at dwStart for dwDelay milliseconds goes on at dwNow: until the first
// reading past the 32-bit deadline, which wraps.
BOOL fxDelayPending(DWORD dwStart, DWORD dwDelay, DWORD dwNow);
