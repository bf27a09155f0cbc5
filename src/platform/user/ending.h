// The end of the session by a signal: the windows are asked, every loop is told to quit, and
// what is still open is closed once the program returns.
#pragma once

#include "platform/kernel/signals.h"

namespace platform {

extern bool sessionEnded;
bool takeSessionSignals();
// Takes the caught signals and tells whether the session ends. SIGTERM from the user's own
// processes ends it; any other end signal only when no top-level window refuses
// WM_QUERYENDSESSION (a locked saver does). Once it ends it stays ended. Inline: the queue asks
// at every poll.
inline bool sessionEnds() { return sessionEnded || (endSignalPending && takeSessionSignals()); }
// After the program returned: destroys the windows it left, as the system closes a task's
// windows, and tells whether the session ended by a signal.
bool closeEndedSession();

}  // namespace platform
