// The X connection's failures: a display that goes away ends the program at once with a word
// why (libX11 would leave it polling a dead connection), and a refused request is told, not fatal.
#pragma once

struct _XDisplay;

namespace platform {

void watchConnection();
// Sends the requests made since the last flush, if any: libX11's own flush also reads the socket,
// a system call that a show polling its queue a thousand times a second need not make.
void flush(_XDisplay* d);
// Drawing into a host window that its owner has just destroyed fails quietly: its end comes next.
void hostMayGo(unsigned long window);

}  // namespace platform
