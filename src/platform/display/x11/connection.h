// The X connection's failures: a display that goes away ends the program at once with a word
// why (libX11 would leave it polling a dead connection), and a refused request is told, not fatal.
#pragma once

namespace platform {

void watchConnection();
// Drawing into a host window that its owner has just destroyed fails quietly: its end comes next.
void hostMayGo(unsigned long window);

}  // namespace platform
