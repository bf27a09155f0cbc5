#include "platform/display/x11/connection.h"

#include <X11/Xlibint.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {
unsigned long hostGoing = 0;  // the host window, once it is known to be there
}  // namespace

// A request about a window that went meanwhile (a box just closed, a message of the window
// manager's still on its way) fails harmlessly; libX11's own handler would end the program for it.
void watchConnection() {
    XSetIOErrorHandler([](::Display*) -> int {
        static const char message[] = "zephyr: the display went away\n";
        (void)!write(2, message, sizeof message - 1);
        _exit(1);
    });
    XSetErrorHandler([](::Display*, XErrorEvent* e) -> int {
        if (hostGoing && e->resourceid == hostGoing && (e->error_code == BadWindow || e->error_code == BadDrawable))
            return 0;
        if (e->error_code != BadWindow)
            std::fprintf(stderr, "zephyr: the X server refused request %d (error %d)\n", e->request_code,
                         e->error_code);
        return 0;
    });
}

void hostMayGo(unsigned long window) { hostGoing = window; }

void flush(_XDisplay* d) {
    if (d->bufptr != d->buffer) XFlush(d);
}

}  // namespace platform
