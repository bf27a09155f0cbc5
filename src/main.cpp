#include "platform/kernel/signals.h"
#include "platform/win.h"

// Before every other static initialiser: a signal sent as the program starts ends it as cleanly
// as one sent later.
[[gnu::constructor(101)]] static void catchEndSignalsFirst() { platform::catchEndSignals(); }

int main(int argc, char** argv) { return RunWinMain(argc, argv, WinMain); }
