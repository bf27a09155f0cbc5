// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP), noted by their handler and
// taken by the message queue, whose waits they wake.
#pragma once

namespace platform {

struct EndSignal {
    int number;
    bool fromUser;  // sent by a process of this user or of root, not by the terminal
};

// ZephyrCatchEndSignals catches the three; the queue takes them.

// Readable while a caught signal waits to be taken; -1 when none are caught.
int signalWakeFd();
// The next caught signal, if one waits. Cheap when none does: the queue asks at every poll.
bool takeEndSignal(EndSignal& s);

}  // namespace platform
