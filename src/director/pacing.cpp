// Pacing of effect steps and the input test that breaks them off.
#include "director.h"

#include "../fxeffect/fxeffect.h"
#include "state.h"

short MouseMoved(void) {
    if (pCurrMousePos.x != pFirstMousePos.x) return 1;
    if (pCurrMousePos.y != pFirstMousePos.y) return 1;
    return 0;
}

BOOL fxDelayPending(DWORD dwStart, DWORD dwDelay, DWORD dwNow) {
    DWORD dwTime = dwStart + dwDelay;
    if (dwNow > dwTime) return FALSE;
    // A clock that wraps past the deadline would otherwise hold the step for another 49 days.
    return static_cast<DWORD>(dwNow - dwStart) <= dwDelay;
}

BOOL IsBreakIn(const MSG& msg) {
    if (msg.message == WM_QUIT) {
        // Taken out of the queue, it goes back for the loop outside, which then ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return TRUE;
    }
    return msg.message == WM_KEYDOWN || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
}

short fxDelay(LPFXEFFECTSTRUC fx) {
    short iRetcode = FX_OK;
    DWORD dwStart = timeGetTime();
    MSG keymsg;
    ZephyrPollsWaitUntil(dwStart + fx->dwDelay + 1);

    // At least one poll; an empty poll rests until the clock moves on.
    do {
        GetCursorPos(&pCurrMousePos);
        if (!PeekMessage(&keymsg, NULL, 0, 0, PM_REMOVE)) continue;  // movement needs a message
        if (IsBreakIn(keymsg)) {
            iRetcode = FXERR_BREAKOUT;
            bKeyDown = 1;
            bBreakOut = 1;
            break;
        }
        if (MouseMoved()) {
            iRetcode = FXERR_BREAKOUT;
            bKeyDown = 0;
            bBreakOut = 1;
            break;
        }
        // Anything else is dropped, neither translated nor dispatched.
    } while (fxDelayPending(dwStart, fx->dwDelay, timeGetTime()));
    return iRetcode;
}
