#include "platform/user/ending.h"

#include <signal.h>

#include <vector>

#include "platform/kernel/signals.h"
#include "platform/user/user.h"

namespace platform {

bool sessionEnded = false;

namespace {

bool everyWindowAgrees() {
    for (HWND h : std::vector<HWND>(zOrder()))
        if (window(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) return false;
    return true;
}

}  // namespace

bool takeSessionSignals() {
    EndSignal s;
    while (!sessionEnded && takeEndSignal(s))
        sessionEnded = (s.number == SIGTERM && s.fromUser) || everyWindowAgrees();
    return sessionEnded;
}

bool closeEndedSession() {
    if (!sessionEnded) return false;
    // From the top: owned windows go with their owners, so each pass may take several.
    while (!zOrder().empty()) {
        HWND top = zOrder().back();
        if (!DestroyWindow(top)) break;
    }
    return true;
}

}  // namespace platform
