// What SDL does not offer on X11, through Xlib: the connection's failures, the covering window's
// initial state and background, the keyboard focus, what the window manager offers on the
// desktop's windows, and the host window of another program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/sdl/sdl.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/desktop.h"

// Xlib's event names are macros that clash with ours: it comes last.
#include <SDL2/SDL_syswm.h>

namespace platform {

namespace {

// The X connection and window behind an SDL window; false off X11.
bool x11Window(SDL_Window* window, ::Display*& d, ::Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    d = info.info.x11.display;
    w = info.info.x11.window;
    return true;
}

}  // namespace

// The connection's failures, as the X11 display has them.
void SdlBackend::watchX11Connection() { watchConnection(); }

unsigned long SdlBackend::hostWindow(unsigned long id) const {
    // A window that is not there is a failure of the run, not of its options.
    if (::Display* d = x11_ ? XOpenDisplay(nullptr) : nullptr) {
        XWindowAttributes a;
        if (!id) id = DefaultRootWindow(d);
        bool there = XGetWindowAttributes(d, id, &a) != 0;
        XCloseDisplay(d);
        if (!there) {
            std::fprintf(stderr, "zephyr: there is no X window 0x%lx (%lu)\n", id, id);
            std::exit(1);
        }
    }
    return id;
}

void SdlBackend::watchHostWindow() {
    hostMayGo(hostId_);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // to hear of the window's end
    // SDL asks nothing of a window it did not make: its size and exposures are ours to ask for,
    // and nothing more. Another program may hold its clicks, and its input is not ours.
    ::Display* d;
    ::Window w;
    if (x11Window(host_, d, w)) {
        XSelectInput(d, w, StructureNotifyMask | ExposureMask);
        XFlush(d);
        xDisplay_ = d;
    }
}

void SdlBackend::hostEvent(const SDL_Event& ev) {
    if (ev.syswm.msg->subsystem == SDL_SYSWM_X11 && ev.syswm.msg->msg.x11.event.type == DestroyNotify &&
        ev.syswm.msg->msg.x11.event.xdestroywindow.window == hostId_)
        hostWentAway();
}

// The program that gave us its window ends the show by destroying it, as xscreensaver does when
// it stops a hack: nothing is left to show on, and nothing went wrong. A server that is going
// away destroys it too: a round trip tells, as the connection then fails (exit 1).
void SdlBackend::hostWentAway() {
    if (xDisplay_) XSync(xDisplay_, False);
    _exit(0);
}

int SdlBackend::x11Connection() const { return ConnectionNumber(xDisplay_); }

// Asks the window manager, before the window is mapped, for a fullscreen window above the
// others (one fullscreen window would take a single monitor, so several keep ABOVE alone),
// and gives the window a black background that the server paints the moment it is mapped,
// before the first present, and on every monitor that the show leaves alone. Notes whether
// keys went where the pointer is, the server's default, before the window takes them.
void SdlBackend::prepareX11Window(bool fullscreen) {
    ::Display* d;
    ::Window w;
    if (!x11Window(cover_, d, w)) return;
    Atom state[2] = {XInternAtom(d, "_NET_WM_STATE_ABOVE", False),
                     XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), fullscreen ? 2 : 1);
    XSetWindowBackground(d, w, BlackPixel(d, DefaultScreen(d)));
    XFlush(d);
    ::Window focus;
    int revert;
    XGetInputFocus(d, &focus, &revert);
    focusWasPointerRoot_ = focus == PointerRoot;
    xDisplay_ = d;
    xWindow_ = w;
}

// With no window manager SDL gives the window the keyboard focus, to revert to none: once the
// window is gone, no program would get a key. The server's own default comes back instead.
void SdlBackend::giveBackX11Focus() {
    if (!xDisplay_ || !focusWasPointerRoot_) return;
    ::Window focus;
    int revert;
    XGetInputFocus(xDisplay_, &focus, &revert);
    if (focus == xWindow_) XSetInputFocus(xDisplay_, PointerRoot, RevertToPointerRoot, CurrentTime);
}

// A window manager gives a raised window the keyboard on request; with none, the keyboard would
// stay where the pointer is, or go nowhere once a box that had it closes.
void SdlBackend::focusX11(SDL_Window* w) {
    ::Display* d;
    ::Window xw;
    if (!x11Window(w, d, xw) || windowManagerRuns(d, DefaultScreen(d))) return;
    XSetInputFocus(d, xw, RevertToPointerRoot, CurrentTime);
    XFlush(d);
}

// SDL shows no connection before it has a window: a look of its own, at a dialog's start.
bool SdlBackend::x11WindowManager() {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return true;
    const bool runs = windowManagerRuns(d, DefaultScreen(d));
    XCloseDisplay(d);
    return runs;
}

void SdlBackend::offerX11(SDL_Window* w, const WindowOffer& offer) {
    ::Display* d;
    ::Window xw;
    if (x11Window(w, d, xw)) offerWindow(d, xw, offer, !windowManagerRuns(d, DefaultScreen(d)));
}

}  // namespace platform
