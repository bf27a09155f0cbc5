// The connection's events as the platform's input. The socket is read only when it has data: a
// wait is a poll on it with the queue's own timeout, and a look that may not wait reads it at most
// once a millisecond, so that the show's polling loops cost no system calls between.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/x11/keys.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/x11.h"

namespace platform {

namespace {

// Focus that moves for a grab, or within a window, is no change of the keyboard's owner.
bool focusCounts(const XFocusChangeEvent& f) {
    return f.mode != NotifyGrab && f.mode != NotifyUngrab && f.detail != NotifyInferior && f.detail != NotifyPointer;
}

}  // namespace

// Whether the window manager has made the window an icon (ICCCM's WM_STATE).
bool X11Backend::iconic(Window w) {
    Atom wmState = XInternAtom(d_, "WM_STATE", False), type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(d_, w, wmState, 0, 1, False, wmState, &type, &format, &n, &after, &data) ==
                         Success &&
                     data && n >= 1 && format == 32;
    const bool icon = got && *reinterpret_cast<long*>(data) == IconicState;
    if (data) XFree(data);
    return icon;
}

// A window manager that is still starting may lose a request to map a window: one asked for and
// never shown is asked for again, every half second.
void X11Backend::mapAgain() {
    for (auto& [id, o] : windows_)
        if (!o.shown && nowMs() - o.mapAskedMs >= 500) {
            o.mapAskedMs = nowMs();
            XMapRaised(d_, o.window);
        }
}

void X11Backend::pump(std::deque<InputEvent>& out, uint32_t, int timeoutMs) {
    if (guard_) {
        // The guard brings the input; the host window's own events are its size, exposures and end.
        flush(d_);
        return guard_->pump(out, timeoutMs, ConnectionNumber(d_), [this](std::deque<InputEvent>& own) {
            XEventsQueued(d_, QueuedAfterReading);
            take(own);
        });
    }
    const size_t before = out.size();
    take(out);
    if (out.size() > before) return;
    if (timeoutMs > 0) mapAgain();
    pollfd fd{ConnectionNumber(d_), POLLIN, 0};
    if (timeoutMs <= 0) {
        const int64_t now = nowMs();
        if (now == readAtMs_) return;
        readAtMs_ = now;
    } else {
        flush(d_);  // what it waits for may answer a request of ours
    }
    const bool readable = poll(&fd, 1, std::max(timeoutMs, 0)) > 0;
    readAtMs_ = nowMs();
    if (readable && XEventsQueued(d_, QueuedAfterReading) > 0) take(out);
}

// The events already read, without a look at the socket.
void X11Backend::take(std::deque<InputEvent>& out) {
    bool lost = false, gained = false, monitors = false;
    const size_t first = out.size();
    while (XEventsQueued(d_, QueuedAlready) > 0) {
        XEvent ev;
        XNextEvent(d_, &ev);
        if (randrEvent_ >= 0 && ev.type == randrEvent_ + RRScreenChangeNotify) {
            XRRUpdateConfiguration(&ev);
            monitors = true;
        } else {
            translate(ev, out, lost, gained);
        }
    }
    if (monitors) {
        // The server takes the pointer along with the monitors, or they move under it: what it
        // reported meanwhile is where it is, no movement of the user's.
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].kind == InputEvent::MoveTo) out[i].placed = true;
        followMonitors(out);
    }
    // The keyboard going from one of our windows to another is no loss.
    if (lost && !gained) {
        InputEvent e;
        e.kind = InputEvent::FocusLost;
        out.push_back(e);
    }
}

const Viewport* X11Backend::viewOf(Window w, uintptr_t& id) {
    id = 0;
    if (w == cover_) return &screen_;
    if (OwnWindow* o = findX(w, id)) return &o->view;
    return nullptr;
}

void X11Backend::place(const Viewport& v, int wx, int wy, InputEvent& e) const {
    if (&v == &screen_ && !host_) v.fold(wx, wy);
    e.x = v.oursX(wx);
    e.y = v.oursY(wy);
}

// The server reports on a window that was just moved as where it was until it has moved it: within
// a window of our own, whose caption may be dragging it, the pointer is where the root has it
// against where the window was put.
void X11Backend::placePointer(const Viewport& v, Window w, int wx, int wy, int rootX, int rootY, InputEvent& e) {
    uintptr_t id;
    if (const OwnWindow* o = findX(w, id)) wx = rootX - o->x, wy = rootY - o->y;
    place(v, wx, wy, e);
}

void X11Backend::translate(XEvent& ev, std::deque<InputEvent>& out, bool& lost, bool& gained) {
    InputEvent e;
    const Viewport* v = nullptr;
    switch (ev.type) {
        case KeyPress:
        case KeyRelease:
            if (host_) return;
            if (keyFromX11(d_, ev.xkey.keycode, ev.xkey.state, ev.type == KeyPress, e)) out.push_back(e);
            return;
        case ButtonPress:
        case ButtonRelease: {
            // The wheel's buttons, 4 to 7, are no click.
            const unsigned b = ev.xbutton.button;
            if (host_ || (b >= 4 && b <= 7) || !(v = viewOf(ev.xbutton.window, e.window))) return;
            e.kind = InputEvent::Button;
            e.down = ev.type == ButtonPress;
            e.button = b == Button1 ? 0 : b == Button3 ? 1 : 2;
            placePointer(*v, ev.xbutton.window, ev.xbutton.x, ev.xbutton.y, ev.xbutton.x_root, ev.xbutton.y_root, e);
            out.push_back(e);
            return;
        }
        case MotionNotify:
            if (host_ || !(v = viewOf(ev.xmotion.window, e.window))) return;
            e.kind = InputEvent::MoveTo;
            placePointer(*v, ev.xmotion.window, ev.xmotion.x, ev.xmotion.y, ev.xmotion.x_root, ev.xmotion.y_root, e);
            // Where the pointer was not known at the start, the first report only places it.
            e.placed = !pointerKnown_;
            pointerKnown_ = true;
            out.push_back(e);
            return;
        case FocusIn:
            if (!focusCounts(ev.xfocus) || !viewOf(ev.xfocus.window, e.window)) return;
            gained = true;
            e.kind = InputEvent::FocusGained;
            out.push_back(e);
            return;
        case FocusOut:
            if (focusCounts(ev.xfocus) && viewOf(ev.xfocus.window, e.window)) lost = true, gained = false;
            return;
        case kXExpose:
            if (ev.xexpose.count > 0 || !viewOf(ev.xexpose.window, e.window)) return;
            e.kind = InputEvent::Expose;
            out.push_back(e);
            return;
        case MapNotify:
        case UnmapNotify: {
            const bool on = ev.type == MapNotify;
            if (ev.xany.window == cover_) coverMapped_ = on;
            else if (OwnWindow* o = findX(ev.xany.window, e.window)) {
                o->mapped = on;
                o->shown = o->shown || on;
                // A manager that minimises a window without a minimise box anyway (openbox, which
                // takes its owner along) gives it back as it is mapped again. Only a minimised one:
                // a manager also unmaps a window as it takes it into its frame.
                if (!on && !o->minimizable && iconic(o->window)) XMapRaised(d_, o->window);
            }
            if (on && ev.xany.window == pendingFocus_) {
                pendingFocus_ = 0;
                activate(ev.xany.window);
            }
            return;
        }
        case ConfigureNotify: {
            if (ev.xconfigure.window == host_) return fitHost(ev.xconfigure.width, ev.xconfigure.height, out);
            OwnWindow* o = findX(ev.xconfigure.window, e.window);
            if (!o) return;
            // Where the desktop put the window, in the root's pixels: a framed window's own
            // coordinates are its frame's.
            int x = ev.xconfigure.x, y = ev.xconfigure.y;
            if (!ev.xconfigure.send_event) {
                Window child;
                XTranslateCoordinates(d_, o->window, root_, 0, 0, &x, &y, &child);
            }
            if (x == o->x && y == o->y) return;
            o->x = x;
            o->y = y;
            e.kind = InputEvent::Placed;
            e.x = floorDiv(x - primary_.x, scale_);
            e.y = floorDiv(y - primary_.y, scale_);
            out.push_back(e);
            return;
        }
        case ClientMessage:
            if (ev.xclient.message_type != wmProtocols_ || static_cast<Atom>(ev.xclient.data.l[0]) != wmDelete_ ||
                !viewOf(ev.xclient.window, e.window))
                return;
            e.kind = InputEvent::Close;
            out.push_back(e);
            return;
        case DestroyNotify:
            if (host_ && ev.xdestroywindow.window == host_) hostWentAway();
            return;
        default:
            return;
    }
}

// The host window took a new size. The guard's window is the primary monitor, whose size the show
// takes; a preview that its owner resized keeps the show's shape, as large as fits, centred, with
// black beside or above and below it.
void X11Backend::fitHost(int width, int height, std::deque<InputEvent>& out) {
    if (width <= 0 || height <= 0 || (width == hostW_ && height == hostH_)) return;
    hostW_ = width;
    hostH_ = height;
    frame_.release();
    InputEvent e;
    e.kind = InputEvent::Expose;
    if (guard_) {
        showAt(0, 0, width, height);
        e.kind = InputEvent::Resized;
        e.x = w_;
        e.y = h_;
    } else {
        long w = width, h = static_cast<long>(width) * h_ / w_;
        if (h > height) h = height, w = static_cast<long>(height) * w_ / h_;
        screen_.set(static_cast<int>((width - w) / 2), static_cast<int>((height - h) / 2), static_cast<int>(w),
                    static_cast<int>(h), w_, h_);
    }
    XSetForeground(d_, gc_, BlackPixel(d_, screenNo_));
    XFillRectangle(d_, host_, gc_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    flush(d_);
    out.push_back(e);
}

// The program that gave us its window ends the show by destroying it, as xscreensaver does when
// it stops a hack: nothing is left to show on, and nothing went wrong. A server that is going
// away destroys it too: a round trip tells, as the connection then fails (exit 1).
void X11Backend::hostWentAway() {
    XSync(d_, False);
    _exit(0);
}

}  // namespace platform
