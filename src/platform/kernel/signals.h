// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP), noted by their handler and
// taken by the message queue, whose waits they wake.
#pragma once

namespace platform {

struct EndSignal {
    int number;
    bool fromUser;  // sent by a process of this user or of root, not by the terminal
};

// Catches the three for the life of the process, and lets them in where the starter blocked them.
// From the program's first constructor, before every static initialiser, so that one sent as it
// starts ends it cleanly too, and so that no display library installs handlers of its own (they
// keep one that is already there).
void catchEndSignals();
// Readable while a caught signal waits to be taken; -1 when none are caught.
int signalWakeFd();
// The next caught signal, if one waits. Cheap when none does: the queue asks at every poll.
bool takeEndSignal(EndSignal& s);

}  // namespace platform
