// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP), noted by their handler and
// taken by the message queue, whose waits they wake.
#pragma once

#include <csignal>

namespace platform {

struct EndSignal {
    int number;
    bool fromUser;  // sent by a process of this user or of root, not by the terminal
};

// ZephyrCatchEndSignals catches the three; the queue takes them.

// Readable while a caught signal waits to be taken; -1 when none are caught.
int signalWakeFd();
// Raised by the handler while a caught signal waits to be taken.
extern volatile sig_atomic_t endSignalPending;
// The next caught signal, if one waits.
bool takeEndSignal(EndSignal& s);

}  // namespace platform
