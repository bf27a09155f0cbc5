#include "platform/win.h"

// Before every other static initialiser: a signal sent as the program starts ends it as cleanly
// as one sent later.
[[gnu::constructor(101)]] static void catchEndSignalsFirst() { ZephyrCatchEndSignals(); }

int main(int argc, char** argv) { return RunWinMain(argc, argv, WinMain); }
