// The connection, the monitors and the windows: the covering one or another program's that the
// show plays in, and the desktop's windows that the dialogs have before one covers the screen.
#include "platform/display/x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/cursor.h"
#include "platform/display/x11/desktop.h"

namespace platform {

namespace {

int maskShift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

int maskBits(unsigned long mask) {
    int n = 0;
    for (; mask; mask >>= 1) n += mask & 1;
    return n;
}

// The refresh rate of a monitor's mode, rounded; 0 where it cannot be told.
int modeRate(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i) {
        const XRRModeInfo& m = res->modes[i];
        if (m.id == id && m.hTotal && m.vTotal)
            return static_cast<int>((m.dotClock + m.hTotal * m.vTotal / 2) /
                                    (static_cast<double>(m.hTotal) * m.vTotal));
    }
    return 0;
}

}  // namespace

bool X11Backend::open(std::string& error) {
    d_ = XOpenDisplay(nullptr);
    if (!d_) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open the display ") + (name && *name ? name : "(DISPLAY is unset)");
        return false;
    }
    watchConnection();
    screenNo_ = DefaultScreen(d_);
    root_ = RootWindow(d_, screenNo_);
    visual_ = DefaultVisual(d_, screenNo_);
    depth_ = DefaultDepth(d_, screenNo_);
    // Images are put 32 bits a pixel; a shallower screen is SDL's to draw on.
    if (depth_ < 24) {
        error = "the X display is " + std::to_string(depth_) + " bits deep; --display=sdl shows on it";
        return false;
    }
    direct_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
              visual_->blue_mask == 0xFF;
    const unsigned long masks[3] = {visual_->red_mask, visual_->green_mask, visual_->blue_mask};
    for (int i = 0; i < 3; ++i) shifts_[i] = maskShift(masks[i]), bits_[i] = maskBits(masks[i]);
    // Puts of images raise no exposure events: the connection stays quiet while the show plays.
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(d_, root_, GCGraphicsExposures, &values);
    internAtoms();
    if (screenOptions().hosted) return openHost(error);
    readMonitors();
    showAt(primary_.x - all_.x, primary_.y - all_.y, primary_.w, primary_.h);
    if (InputEvent at; pointerAt(at)) {
        pointerX_ = at.x;
        pointerY_ = at.y;
        pointerKnown_ = true;
    }
    // Monitors that come, go, move or change their mode while the show plays.
    if (randrEvent_ >= 0) XRRSelectInput(d_, root_, RRScreenChangeNotifyMask);
    return true;
}

// Every atom the windows name, asked at once: Xlib keeps them, and asked one by one each would wait
// for the server in turn before the first frame.
void X11Backend::internAtoms() {
    char wmSelection[16];
    std::snprintf(wmSelection, sizeof wmSelection, "WM_S%d", screenNo_);
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_FULLSCREEN", "_MOTIF_WM_HINTS", "_NET_WM_NAME", "UTF8_STRING",
                           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_ACTIVE_WINDOW", "WM_STATE", wmSelection};
    constexpr int n = sizeof names / sizeof names[0];
    Atom atoms[n];
    XInternAtoms(d_, const_cast<char**>(names), n, False, atoms);
    wmProtocols_ = atoms[0];
    wmDelete_ = atoms[1];
}

// Once a window of ours may have the keyboard: a held key then repeats as presses alone, as the
// keyboard sends them. Not before, so that the first frame waits for none of it.
void X11Backend::keyboardReady() {
    if (keyboardReady_) return;
    keyboardReady_ = true;
    XkbSetDetectableAutoRepeat(d_, True, nullptr);
}

// Whether images can be shared with the server, asked at the first image.
bool X11Backend::sharedImages() {
    if (shmKnown_) return shm_;
    shmKnown_ = true;
    int major, minor;
    Bool pixmaps;
    shm_ = XShmQueryVersion(d_, &major, &minor, &pixmaps);
    return shm_;
}

void X11Backend::showAt(int x, int y, int width, int height) {
    scale_ = pickScale(screenOptions().scale, height);
    w_ = std::max(width / scale_, 1);
    h_ = std::max(height / scale_, 1);
    screen_.set(x, y, width, height, w_, h_);
}

bool X11Backend::pointerAt(InputEvent& at) {
    Window rootBack, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(d_, root_, &rootBack, &child, &rx, &ry, &wx, &wy, &mask)) return false;
    at.kind = InputEvent::MoveTo;
    at.placed = true;
    place(screen_, rx - all_.x, ry - all_.y, at);
    return true;
}

// The monitors, the primary first; the root window's size where the server tells none.
void X11Backend::readMonitors() {
    all_ = primary_ = Rect{0, 0, DisplayWidth(d_, screenNo_), DisplayHeight(d_, screenNo_)};
    monitors_ = 1;
    int events, errors;
    if (!XRRQueryExtension(d_, &events, &errors)) return;
    randrEvent_ = events;
    int n = 0;
    XRRMonitorInfo* m = XRRGetMonitors(d_, root_, True, &n);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d_, root_);
    int found = 0;
    for (int i = 0; m && i < n; ++i) {
        Rect r{m[i].x, m[i].y, m[i].width, m[i].height};
        if (r.w <= 0 || r.h <= 0) continue;
        if (!found++) all_ = primary_ = r;
        else {
            const int x1 = std::max(all_.x + all_.w, r.x + r.w), y1 = std::max(all_.y + all_.h, r.y + r.h);
            all_.x = std::min(all_.x, r.x);
            all_.y = std::min(all_.y, r.y);
            all_.w = x1 - all_.x;
            all_.h = y1 - all_.y;
        }
        if (m[i].primary && found > 1) primary_ = r;
        for (int o = 0; res && o < m[i].noutput; ++o) {
            XRROutputInfo* out = XRRGetOutputInfo(d_, res, m[i].outputs[o]);
            XRRCrtcInfo* crtc = out && out->crtc ? XRRGetCrtcInfo(d_, res, out->crtc) : nullptr;
            if (crtc) refresh_ = std::max(refresh_, modeRate(res, crtc->mode));
            if (crtc) XRRFreeCrtcInfo(crtc);
            if (out) XRRFreeOutputInfo(out);
        }
    }
    if (found) monitors_ = found;
    if (res) XRRFreeScreenResources(res);
    if (m) XRRFreeMonitors(m);
}

void X11Backend::followMonitors(std::deque<InputEvent>& out) {
    const Rect all = all_, primary = primary_;
    readMonitors();
    auto same = [](const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    if (same(all, all_) && same(primary, primary_)) return;
    showAt(primary_.x - all_.x, primary_.y - all_.y, primary_.w, primary_.h);
    if (cover_) {
        setSizeHints(cover_, all_.x, all_.y, all_.w, all_.h, false);
        XMoveResizeWindow(d_, cover_, all_.x, all_.y, static_cast<unsigned>(all_.w), static_cast<unsigned>(all_.h));
        // Black where the show was; it is put again where it is now.
        XClearWindow(d_, cover_);
        flush(d_);
    }
    InputEvent e;
    e.kind = InputEvent::Resized;
    e.x = w_;
    e.y = h_;
    out.push_back(e);
    if (InputEvent at; pointerAt(at)) out.push_back(at);
}

X11Backend::~X11Backend() {
    // Nothing is sent: this is the end of the process, whose connection closes with it, and the
    // server then takes down the windows (the keyboard reverts to where the pointer is, as every
    // window was given it), the images, the cursor and the GC. Having the server do that first
    // would hold every exit up while it repaints what the windows covered.
}

Window X11Backend::makeWindow(int x, int y, int w, int h, bool covering) {
    XSetWindowAttributes a{};
    // Black from the moment it is mapped, before the first picture, on every monitor.
    a.background_pixel = BlackPixel(d_, screenNo_);
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   FocusChangeMask | ExposureMask | StructureNotifyMask;
    Window win =
        XCreateWindow(d_, root_, x, y, static_cast<unsigned>(std::max(w, 1)), static_cast<unsigned>(std::max(h, 1)), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    setSizeHints(win, x, y, w, h, false);
    XClassHint cls{const_cast<char*>("zephyr"), const_cast<char*>("Zephyr")};
    XSetClassHint(d_, win, &cls);
    XSetWMProtocols(d_, win, &wmDelete_, 1);
    long pid = getpid();
    XChangeProperty(d_, win, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    if (covering) {
        // Above the others and without a frame, asked before the window is mapped; fullscreen
        // would take a single monitor, so several keep ABOVE alone.
        Atom state[2] = {XInternAtom(d_, "_NET_WM_STATE_ABOVE", False),
                         XInternAtom(d_, "_NET_WM_STATE_FULLSCREEN", False)};
        XChangeProperty(d_, win, XInternAtom(d_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(state), monitors_ == 1 ? 2 : 1);
        long motif[5] = {2, 0, 0, 0, 0};  // decorations: none
        Atom motifAtom = XInternAtom(d_, "_MOTIF_WM_HINTS", False);
        XChangeProperty(d_, win, motifAtom, motifAtom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    }
    applyCursor(win);
    return win;
}

// Where the window is and, unless it may be resized, the one size it takes.
void X11Backend::setSizeHints(Window w, int x, int y, int width, int height, bool resizable) {
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PPosition | (resizable ? 0 : PMinSize | PMaxSize);
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d_, w, hints);
    XFree(hints);
}

void X11Backend::setTitle(Window w, const std::string& title) {
    XStoreName(d_, w, title.c_str());
    XChangeProperty(d_, w, XInternAtom(d_, "_NET_WM_NAME", False), XInternAtom(d_, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

void X11Backend::cover() {
    if (host_) return;  // the host's window is the one the show covers
    cover_ = makeWindow(all_.x, all_.y, all_.w, all_.h, true);
    setTitle(cover_, "Zephyr");
    cursorShown_ = false;
    applyCursor(cover_);
    XMapRaised(d_, cover_);
    activate(cover_);
    keyboardReady();
}

bool X11Backend::grabInput() {
    if (host_) return true;  // the host's program locks, if anyone does
    std::fprintf(stderr, "zephyr: this desktop lets no program hold the keyboard, so the saver cannot lock "
                         "the screen; use the desktop's own lock\n");
    return false;
}

void X11Backend::openWindow(uintptr_t id, const RECT& r, const std::string& title, const WindowOffer& offer) {
    const int s = scale_, w = (r.right - r.left) * s, h = (r.bottom - r.top) * s;
    OwnWindow& o = windows_[id];
    o.x = primary_.x + r.left * s;
    o.y = primary_.y + r.top * s;
    o.resizable = offer.resize;
    o.minimizable = offer.minimize;
    o.window = makeWindow(o.x, o.y, w, h, false);
    if (o.resizable) setSizeHints(o.window, o.x, o.y, w, h, true);
    o.view.set(0, 0, w, h, r.right - r.left, r.bottom - r.top);
    setTitle(o.window, title);
    // A box stays with the window that owns it, above it, as a dialog of it.
    if (OwnWindow* parent = find(offer.owner)) XSetTransientForHint(d_, o.window, parent->window);
    offerWindow(d_, o.window, offer, !windowManager());
    XMapRaised(d_, o.window);
    o.mapAskedMs = nowMs();
    activate(o.window);
    keyboardReady();
}

void X11Backend::closeWindow(uintptr_t id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.frame.release();
    XDestroyWindow(d_, it->second.window);
    windows_.erase(it);
    flush(d_);
}

void X11Backend::placeWindow(uintptr_t id, const RECT& r) {
    OwnWindow* o = find(id);
    if (!o) return;
    const int s = scale_, w = (r.right - r.left) * s, h = (r.bottom - r.top) * s;
    o->x = primary_.x + r.left * s;
    o->y = primary_.y + r.top * s;
    setSizeHints(o->window, o->x, o->y, w, h, o->resizable);
    XMoveResizeWindow(d_, o->window, o->x, o->y, static_cast<unsigned>(std::max(w, 1)),
                      static_cast<unsigned>(std::max(h, 1)));
    if (o->view.w != w || o->view.h != h) o->frame.release();
    o->view.set(0, 0, w, h, r.right - r.left, r.bottom - r.top);
    flush(d_);
}

void X11Backend::titleWindow(uintptr_t id, const std::string& title) {
    if (OwnWindow* o = find(id)) setTitle(o->window, title);
}

void X11Backend::activateWindow(uintptr_t id) {
    if (OwnWindow* o = find(id)) activate(o->window);
}

// A window manager gives a raised window the keyboard when asked, once it has mapped it; with
// none, the keyboard would stay where the pointer is, or go nowhere once a box that had it closes.
void X11Backend::activate(Window w) {
    XRaiseWindow(d_, w);
    if (!mapped(w)) {
        pendingFocus_ = w;
        flush(d_);
        return;
    }
    if (windowManager()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
    }
    flush(d_);
}

bool X11Backend::windowManager() const { return windowManagerRuns(d_, screenNo_); }

bool X11Backend::mapped(Window w) {
    uintptr_t id;
    if (w == cover_) return coverMapped_;
    OwnWindow* o = findX(w, id);
    return o && o->mapped;
}

X11Backend::OwnWindow* X11Backend::find(uintptr_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

X11Backend::OwnWindow* X11Backend::findX(Window w, uintptr_t& id) {
    for (auto& [ours, o] : windows_)
        if (o.window == w) {
            id = ours;
            return &o;
        }
    return nullptr;
}

void X11Backend::applyCursor(Window w) {
    if (cursorShown_) {
        XUndefineCursor(d_, w);
        return;
    }
    if (!blank_) blank_ = makeBlankCursor(d_, root_);
    XDefineCursor(d_, w, blank_);
}

void X11Backend::warpCursor(int x, int y) {
    if (cover_) XWarpPointer(d_, None, cover_, 0, 0, 0, 0, screen_.left(x), screen_.top(y));
    else if (!host_) XWarpPointer(d_, None, root_, 0, 0, 0, 0, primary_.x + x * scale_, primary_.y + y * scale_);
    flush(d_);
}

void X11Backend::showCursor(bool show) {
    if (guard_) return guard_->showCursor(show);
    if (host_ || show == cursorShown_) return;
    cursorShown_ = show;
    if (cover_) applyCursor(cover_);
    for (auto& [id, o] : windows_) applyCursor(o.window);
    flush(d_);
}

void X11Backend::raise() {
    if (cover_ && !host_) activate(cover_);
}

bool X11Backend::openHost(std::string& error) {
    unsigned long id = screenOptions().hostWindow;
    if (!id) id = root_;
    XWindowAttributes a;
    // A window that is not there is a failure of the run, not of its options.
    if (!XGetWindowAttributes(d_, id, &a)) {
        std::fprintf(stderr, "zephyr: there is no X window 0x%lx (%lu)\n", id, id);
        std::exit(1);
    }
    if (a.width <= 0 || a.height <= 0) {
        error = "the X window has no size";
        return false;
    }
    host_ = cover_ = id;
    hostMayGo(id);
    if (screenOptions().guardFd >= 0)
        guard_ = std::make_unique<GuardLink>(screenOptions().guardFd, d_,
                                             [this](int x, int y, InputEvent& e) { place(screen_, x, y, e); });
    // Its size and exposures are ours to hear of, and its end; its input is its owner's.
    XSelectInput(d_, id, StructureNotifyMask | ExposureMask);
    flush(d_);
    visual_ = a.visual;
    depth_ = a.depth;
    direct_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
              visual_->blue_mask == 0xFF;
    showAt(0, 0, a.width, a.height);
    hostW_ = a.width;
    hostH_ = a.height;
    return true;
}

std::unique_ptr<Backend> makeX11Backend(std::string& error) {
    auto b = std::make_unique<X11Backend>();
    if (!b->open(error)) return nullptr;
    return b;
}

}  // namespace platform
