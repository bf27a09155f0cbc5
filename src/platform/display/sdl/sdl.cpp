// The real screen through SDL2: one borderless, topmost window over every monitor for the
// show, and ordinary windows of the desktop for the dialogs.
#include <SDL2/SDL.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "guard/protocol.h"
#include "platform/core/internal.h"
#include "platform/display/backend.h"
#include "platform/display/keys.h"
#include "platform/display/x11/keys.h"
#include "platform/win/user.h"
#include "platform/win/zephyr.h"

// Xlib, for what SDL does not offer on X11; its event names are macros that clash with ours.
#include <SDL2/SDL_syswm.h>
#undef Expose

namespace platform {

namespace {

int vkFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        default: return vkForChar(k);
    }
}

int floorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// Where a window shows pixels of ours: an area of it, and the size of that area in our pixels.
// Each of ours covers a block of the window's, nearest neighbour, so that small text stays crisp.
struct Viewport {
    int x = 0, y = 0, w = 1, h = 1;  // the area, in the window's pixels
    int ours_w = 1, ours_h = 1;
    std::vector<int> cols, rows;     // for each of the area's columns and rows, ours

    void set(int ax, int ay, int aw, int ah, int ow, int oh) {
        x = ax, y = ay, w = std::max(aw, 1), h = std::max(ah, 1), ours_w = std::max(ow, 1), ours_h = std::max(oh, 1);
        cols.resize(w);
        rows.resize(h);
        for (int i = 0; i < w; ++i) cols[i] = static_cast<int>(static_cast<long>(i) * ours_w / w);
        for (int i = 0; i < h; ++i) rows[i] = static_cast<int>(static_cast<long>(i) * ours_h / h);
    }
    int left(int ox) const { return x + static_cast<int>((static_cast<long>(ox) * w + ours_w - 1) / ours_w); }
    int top(int oy) const { return y + static_cast<int>((static_cast<long>(oy) * h + ours_h - 1) / ours_h); }
    int oursX(int wx) const { return floorDiv(static_cast<long>(wx - x) * ours_w, w); }
    int oursY(int wy) const { return floorDiv(static_cast<long>(wy - y) * ours_h, h); }
};

// Screen pixels per pixel of ours: as asked, else the most that keep 720 rows or more.
int pickScale(int height) {
    int asked = screenOptions().scale;
    if (asked) return std::clamp(asked, 1, std::max(height, 1));
    int s = 4;
    while (s > 1 && height / s < 720) --s;
    return s;
}

class SdlBackend : public Backend {
public:
    bool open(std::string& error) {
        // A screen saver must never keep the desktop from blanking the monitor.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Closing a window is the program's business, never a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The program reads keys, never composed text: without this, libX11 parses the locale's
        // whole compose table as SDL opens its input method, a third of SDL's start on X11. SDL
        // takes X11 where DISPLAY is set; on Wayland, xkbcommon would complain of /dev/null.
        if (const char* x = std::getenv("DISPLAY"); x && *x) setenv("XCOMPOSEFILE", "/dev/null", 0);
        // Video alone: open joysticks or sensors turn event waits into 1 ms polling. A real screen
        // or nothing: SDL's off-screen drivers would run the saver where nobody sees it.
        const bool x11 = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
        if (!x11 && !(SDL_WasInit(SDL_INIT_VIDEO) && std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0)) {
            if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = "cannot open the display " + displayName();
            return false;
        }
        x11_ = x11;
        if (x11_) {
            // The plain shared-memory surface: an accelerated one loads a GL driver (a hundred
            // megabytes, tens of threads) and makes SDL recreate the window. Wayland has no plain
            // one: there a window's surface is a GL texture or nothing.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            watchX11Connection();
        }
        if (screenOptions().hosted) return openHost(error);
        displays_ = SDL_GetNumVideoDisplays();
        for (int i = 0; i < displays_; ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            if (all_.w == 0) all_ = primary_ = b;  // the primary display comes first
            else SDL_UnionRect(&all_, &b, &all_);
            SDL_DisplayMode mode;
            if (SDL_GetCurrentDisplayMode(i, &mode) == 0 && mode.refresh_rate > 0)
                refresh_ = std::max(refresh_, mode.refresh_rate);
        }
        if (all_.w <= 0 || all_.h <= 0) {
            error = "the display reports no screen";
            return false;
        }
        // The show plays on the primary display; the covering window blacks out every other.
        scale_ = pickScale(primary_.h);
        w_ = primary_.w / scale_;
        h_ = primary_.h / scale_;
        screen_.set(primary_.x - all_.x, primary_.y - all_.y, primary_.w, primary_.h, w_, h_);
        if (x11_) {
            int x, y;
            SDL_GetGlobalMouseState(&x, &y);
            InputEvent at;
            place(screen_, x - all_.x, y - all_.y, at);
            pointerX_ = at.x;
            pointerY_ = at.y;
            pointerKnown_ = true;
        }
        return true;
    }

    ~SdlBackend() override {
        giveBackX11Focus();
        for (auto& [id, w] : windows_) SDL_DestroyWindow(w.window);
        if (cover_ && cover_ != host_) SDL_DestroyWindow(cover_);
        if (host_) SDL_DestroyWindow(host_);  // lets the window go; it stays its owner's
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int width() const override { return w_; }
    int height() const override { return h_; }
    int refreshHz() const override { return refresh_; }
    bool live() const override { return true; }
    bool pointer(int& x, int& y) const override {
        if (!pointerKnown_) return false;
        x = pointerX_;
        y = pointerY_;
        return true;
    }

    // In another program's window everything is drawn there; its input is that program's.
    bool ownWindows() const override { return !host_; }

    void cover() override {
        // The window starts at the screen's bounds, borderless and on top, so that it covers
        // everything even where no window manager would act on a fullscreen request.
        cover_ = SDL_CreateWindow("Zephyr", all_.x, all_.y, all_.w, all_.h,
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
        if (!cover_) {
            std::fprintf(stderr, "zephyr: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        if (x11_) prepareX11Window(displays_ == 1);
        SDL_ShowWindow(cover_);
        // On X11 SDL's fullscreen calls wait up to 100 ms, at start and again at exit, for a
        // window manager to resize a window that already has the screen's size; the initial
        // state set above asks for the same without the wait.
        if (!x11_ && displays_ == 1) SDL_SetWindowFullscreen(cover_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_RaiseWindow(cover_);
        if (grabWanted_) SDL_SetWindowKeyboardGrab(cover_, SDL_TRUE);
    }

    // On X11 the guard of a locked screen holds it; what is left is a desktop that lets no
    // program hold the keyboard, where the compositor's own shortcuts are the most to be had.
    bool grabInput() override {
        if (host_) return true;  // the host's program locks, if anyone does
        grabWanted_ = true;
        std::fprintf(stderr, "zephyr: this desktop lets no program hold the keyboard, so the saver cannot lock "
                             "the screen; use the desktop's own lock\n");
        if (cover_) SDL_SetWindowKeyboardGrab(cover_, SDL_TRUE);
        return false;
    }

    int guardWait() const override { return guardWait_; }

    int guardCheck(const std::string& entry, const std::string& scrambled) override {
        guard::Message m{};
        m.kind = guard::Check;
        if (entry.size() >= 40 || scrambled.size() >= 40) return ZPC_MISMATCH;
        std::memcpy(m.text, entry.data(), entry.size());
        std::memcpy(m.text + entry.size() + 1, scrambled.data(), scrambled.size());
        bool sent = send(guardFd_, &m, sizeof m, MSG_NOSIGNAL) == sizeof m;
        ZephyrWipe(&m, sizeof m);
        if (!sent) guardGone();
        // The input that comes meanwhile waits for the next poll.
        for (;;) {
            if (!readGuard(-1, &m)) guardGone();
            if (m.kind == guard::Verdict) {
                guardWait_ = m.code == 1 ? 0 : std::max(m.x, 0);
                return m.code == 1 ? ZPC_MATCH : ZPC_MISMATCH;
            }
            guardInput(m, early_);
        }
    }

    void openWindow(uintptr_t id, const RECT& r, const std::string& title, uintptr_t owner) override {
        const int s = scale_;
        SDL_Window* w = SDL_CreateWindow(title.c_str(), primary_.x + r.left * s, primary_.y + r.top * s,
                                         (r.right - r.left) * s, (r.bottom - r.top) * s, SDL_WINDOW_HIDDEN);
        if (!w) {
            std::fprintf(stderr, "zephyr: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        OwnWindow& o = windows_[id];
        o.window = w;
        o.view.set(0, 0, (r.right - r.left) * s, (r.bottom - r.top) * s, r.right - r.left, r.bottom - r.top);
        // A box stays with the window that owns it, above it, as a dialog of it.
        if (OwnWindow* parent = find(owner)) SDL_SetWindowModalFor(w, parent->window);
        SDL_ShowWindow(w);
        SDL_SetCursor(nullptr);  // a new window takes the cursor as it stands, hidden or not
        activate(w);
    }

    void closeWindow(uintptr_t id) override {
        auto it = windows_.find(id);
        if (it == windows_.end()) return;
        SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    void placeWindow(uintptr_t id, const RECT& r) override {
        OwnWindow* o = find(id);
        if (!o) return;
        const int s = scale_;
        SDL_SetWindowPosition(o->window, primary_.x + r.left * s, primary_.y + r.top * s);
        SDL_SetWindowSize(o->window, (r.right - r.left) * s, (r.bottom - r.top) * s);
        o->view.set(0, 0, (r.right - r.left) * s, (r.bottom - r.top) * s, r.right - r.left, r.bottom - r.top);
    }

    void titleWindow(uintptr_t id, const std::string& title) override {
        if (OwnWindow* o = find(id)) SDL_SetWindowTitle(o->window, title.c_str());
    }

    void activateWindow(uintptr_t id) override {
        if (OwnWindow* o = find(id)) activate(o->window);
    }

    void present(const Surface& screen, const RECT* rects, int count) override {
        if (cover_) show(cover_, screen_, screen, rects, count);
    }

    void presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) override {
        if (OwnWindow* o = find(id)) show(o->window, o->view, image, rects, count);
    }

    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override {
        if (guardFd_ >= 0) return pumpGuarded(out, timeoutMs);
        SDL_Event ev;
        bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&ev, timeoutMs) : SDL_PollEvent(&ev);
        bool lost = false;
        while (got) {
            translate(ev, out, lost);
            got = SDL_PollEvent(&ev);
        }
        // The keyboard going from one of our windows to another is no loss.
        if (lost && !SDL_GetKeyboardFocus()) {
            InputEvent e;
            e.kind = InputEvent::FocusLost;
            out.push_back(e);
        }
    }

    void warpCursor(int x, int y) override {
        if (cover_) SDL_WarpMouseInWindow(cover_, screen_.left(x), screen_.top(y));
        else if (!host_) SDL_WarpMouseGlobal(primary_.x + x * scale_, primary_.y + y * scale_);
    }
    void showCursor(bool show) override {
        if (guardFd_ >= 0) {
            guard::Message m{};
            m.kind = guard::ShowCursor;
            m.code = show;
            (void)!send(guardFd_, &m, sizeof m, MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (!host_) {
            SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        }
    }
    void raise() override {
        if (cover_ && !host_) SDL_RaiseWindow(cover_);
    }

private:
    struct OwnWindow {
        SDL_Window* window = nullptr;
        Viewport view;
    };

    // The display that was asked for, as the user named it.
    static std::string displayName() {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (x && *x) return x;
        if (wayland && *wayland) return wayland;
        return "(DISPLAY and WAYLAND_DISPLAY are unset)";
    }

    // Shows the saver inside another program's X window (the root window when none is named),
    // at that window's size, following its size as it changes.
    bool openHost(std::string& error) {
        unsigned long id = screenOptions().hostWindow;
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
        host_ = id ? SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(id))) : nullptr;
        if (!host_) {
            char name[48];
            std::snprintf(name, sizeof name, "0x%lx (%lu)", id, id);
            error = std::string("cannot show in the X window ") + name;
            return false;
        }
        hostId_ = id;
        hostGoing = id;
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
        guardFd_ = screenOptions().guardFd;
        if (guardFd_ >= 0 && !xDisplay_) {
            error = "the lock's guard runs the show on X11 only";
            return false;
        }
        int hw = 0, hh = 0;
        SDL_GetWindowSize(host_, &hw, &hh);
        if (hw <= 0 || hh <= 0) {
            error = "the X window has no size";
            return false;
        }
        scale_ = pickScale(hh);
        w_ = std::max(hw / scale_, 1);
        h_ = std::max(hh / scale_, 1);
        screen_.set(0, 0, hw, hh, w_, h_);
        cover_ = host_;
        return true;
    }

    // A display that goes away (its server killed) ends the program at once, with a word why;
    // libX11 would otherwise leave it polling a dead connection. A request about a window that
    // went meanwhile (a box just closed, a message of the window manager's still on its way)
    // fails harmlessly; libX11's own handler would end the program for it.
    static void watchX11Connection() {
        XSetIOErrorHandler([](::Display*) -> int {
            static const char message[] = "zephyr: the display went away\n";
            (void)!write(2, message, sizeof message - 1);
            _exit(1);
        });
        XSetErrorHandler([](::Display*, XErrorEvent* e) -> int {
            // Drawing into a host window that its owner has just destroyed: its end comes next.
            if (hostGoing && e->resourceid == hostGoing && (e->error_code == BadWindow || e->error_code == BadDrawable))
                return 0;
            if (e->error_code != BadWindow)
                std::fprintf(stderr, "zephyr: the X server refused request %d (error %d)\n", e->request_code,
                             e->error_code);
            return 0;
        });
    }

    // The program that gave us its window ends the show by destroying it, as xscreensaver does when
    // it stops a hack: nothing is left to show on, and nothing went wrong. A server that is going
    // away destroys it too: a round trip tells, as the connection then fails (exit 1).
    [[noreturn]] void hostWentAway() {
        if (xDisplay_) XSync(xDisplay_, False);
        _exit(0);
    }
    static inline unsigned long hostGoing = 0;  // the host window, once it is known to be there

    // Under the guard of a locked screen: the guard holds the keyboard and the pointer and hands
    // on what they bring, and it answers every ping, or it takes the show for hung.
    void pumpGuarded(std::deque<InputEvent>& out, int timeoutMs) {
        const size_t before = out.size();
        out.insert(out.end(), early_.begin(), early_.end());
        early_.clear();
        takeHostEvents(out);
        guard::Message m;
        while (readGuard(0, &m)) guardInput(m, out);
        if (out.size() > before || timeoutMs <= 0) return;
        pollfd fds[2] = {{ConnectionNumber(xDisplay_), POLLIN, 0}, {guardFd_, POLLIN, 0}};
        poll(fds, 2, timeoutMs);
        takeHostEvents(out);
        while (readGuard(0, &m)) guardInput(m, out);
    }

    void takeHostEvents(std::deque<InputEvent>& out) {
        SDL_Event ev;
        bool lost = false;
        while (SDL_PollEvent(&ev)) translate(ev, out, lost);
    }

    // One message of the guard's within timeoutMs (-1: however long it takes); false when none
    // came. The guard gone, the show has no screen left.
    bool readGuard(int timeoutMs, guard::Message* m) {
        if (timeoutMs != 0) {
            pollfd fd{guardFd_, POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0) return false;
        }
        ssize_t n = recv(guardFd_, m, sizeof *m, MSG_DONTWAIT);
        if (n == sizeof *m) return true;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
        guardGone();
    }

    [[noreturn]] static void guardGone() {
        std::fprintf(stderr, "zephyr: the lock's guard went away\n");
        _exit(1);
    }

    void guardInput(const guard::Message& m, std::deque<InputEvent>& out) {
        InputEvent e;
        switch (m.kind) {
            case guard::Ping: {
                guard::Message pong{};
                pong.kind = guard::Pong;
                (void)!send(guardFd_, &pong, sizeof pong, MSG_NOSIGNAL | MSG_DONTWAIT);
                return;
            }
            case guard::KeyDown:
            case guard::KeyUp:
                if (keyFromX11(xDisplay_, m.code, m.state, m.kind == guard::KeyDown, e)) out.push_back(e);
                return;
            case guard::ButtonDown:
            case guard::ButtonUp:
                // The wheel's buttons, 4 and up, are no click.
                if (m.code < 1 || m.code > 3) return;
                e.kind = InputEvent::Button;
                e.down = m.kind == guard::ButtonDown;
                e.button = m.code == 1 ? 0 : m.code == 3 ? 1 : 2;
                break;
            case guard::Motion:
                e.kind = InputEvent::MoveTo;
                break;
            default:
                return;
        }
        place(screen_, m.x, m.y, e);
        out.push_back(e);
    }

    // Raises a window and gives it the keyboard. A window manager does that on request; with none,
    // the keyboard would stay where the pointer is, or go nowhere once a box that had it closes.
    void activate(SDL_Window* w) {
        SDL_RaiseWindow(w);
        ::Display* d;
        ::Window xw;
        if (!x11Window(w, d, xw) || XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) != None) return;
        XSetInputFocus(d, xw, RevertToPointerRoot, CurrentTime);
        XFlush(d);
    }

    // The X connection and window behind an SDL window; false off X11.
    static bool x11Window(SDL_Window* window, ::Display*& d, ::Window& w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
        d = info.info.x11.display;
        w = info.info.x11.window;
        return true;
    }

    OwnWindow* find(uintptr_t id) {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : &it->second;
    }

    // Our window for an SDL window, 0 for the covering one, and where it shows our pixels.
    const Viewport* windowOf(Uint32 sdlId, uintptr_t& id) const {
        SDL_Window* w = SDL_GetWindowFromID(sdlId);
        if (!w) return nullptr;
        if (w == cover_) {
            id = 0;
            return &screen_;
        }
        for (const auto& [ours, o] : windows_)
            if (o.window == w) {
                id = ours;
                return &o.view;
            }
        return nullptr;
    }

    // Copies rectangles of a 32-bit image to the viewport of a window.
    static void show(SDL_Window* window, const Viewport& v, const Surface& image, const RECT* rects, int count) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) cannotDraw();
        bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                      s->format->format == SDL_PIXELFORMAT_ARGB8888;
        bool same = v.w == v.ours_w && v.h == v.ours_h;
        auto row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
        std::vector<SDL_Rect> out;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int i = 0; i < count; ++i) {
            RECT r = rects[i];
            r.right = std::min(r.right, image.width);
            r.bottom = std::min(r.bottom, image.height);
            // The rectangle in the window's pixels, within the window.
            int x0 = std::max(v.left(r.left), 0), x1 = std::min({v.left(r.right), s->w, v.x + v.w});
            int y0 = std::max(v.top(r.top), 0), y1 = std::min({v.top(r.bottom), s->h, v.y + v.h});
            if (x1 <= x0 || y1 <= y0) continue;
            for (int y = y0; y < y1; ++y) {
                int sy = v.rows[y - v.y];
                uint32_t* dst = row(y);
                if (!same && y > y0 && direct && v.rows[y - 1 - v.y] == sy) {
                    std::copy(row(y - 1) + x0, row(y - 1) + x1, dst + x0);  // the row above, again
                    continue;
                }
                const uint32_t* src = image.row32(sy);
                for (int x = x0; x < x1; ++x) {
                    uint32_t p = src[same ? x - v.x : v.cols[x - v.x]];
                    dst[x] = direct ? p : SDL_MapRGB(s->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            }
            out.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (!out.empty() && SDL_UpdateWindowSurfaceRects(window, out.data(), static_cast<int>(out.size())) != 0)
            cannotDraw();
    }

    // A show that nobody sees, or a dialog, would run on for nothing. The connection goes with the
    // process, no window taken down first: sway 1.7 crashes when a window it is still placing goes.
    [[noreturn]] static void cannotDraw() {
        const char* why = SDL_GetError();
        std::fprintf(stderr, "zephyr: cannot draw on the display: %s\n", *why ? why : "it gives the window no surface");
        _exit(1);
    }

    // Asks the window manager, before the window is mapped, for a fullscreen window above the
    // others (one fullscreen window would take a single monitor, so several keep ABOVE alone),
    // and gives the window a black background that the server paints the moment it is mapped,
    // before the first present, and on every monitor that the show leaves alone. Notes whether
    // keys went where the pointer is, the server's default, before the window takes them.
    void prepareX11Window(bool fullscreen) {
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
    void giveBackX11Focus() {
        if (!xDisplay_ || !focusWasPointerRoot_) return;
        ::Window focus;
        int revert;
        XGetInputFocus(xDisplay_, &focus, &revert);
        if (focus == xWindow_) XSetInputFocus(xDisplay_, PointerRoot, RevertToPointerRoot, CurrentTime);
    }

    // Our position for a place in a window. Over the displays the show leaves black, the pointer
    // is folded onto the show's, so that moving it there is movement the saver sees.
    void place(const Viewport& v, int wx, int wy, InputEvent& e) const {
        if (&v == &screen_ && !host_) {
            wx = v.x + ((wx - v.x) % v.w + v.w) % v.w;
            wy = v.y + ((wy - v.y) % v.h + v.h) % v.h;
        }
        e.x = v.oursX(wx);
        e.y = v.oursY(wy);
    }

    void translate(const SDL_Event& ev, std::deque<InputEvent>& out, bool& lost) {
        InputEvent e;
        const Viewport* v = nullptr;
        switch (ev.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                e.kind = InputEvent::Key;
                e.down = ev.type == SDL_KEYDOWN;
                e.vk = vkFromSdl(ev.key.keysym.sym);
                if (!e.vk) return;
                e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
                e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                e.ch = charForKey(e.vk, e.shift);
                out.push_back(e);
                return;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.kind = InputEvent::Button;
                if (!(v = windowOf(ev.button.windowID, e.window))) return;
                e.down = ev.type == SDL_MOUSEBUTTONDOWN;
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                place(*v, ev.button.x, ev.button.y, e);
                out.push_back(e);
                return;
            case SDL_MOUSEMOTION:
                e.kind = InputEvent::MoveTo;
                if (!(v = windowOf(ev.motion.windowID, e.window))) return;
                place(*v, ev.motion.x, ev.motion.y, e);
                // Where the pointer was not known at the start, the first report only places it.
                e.placed = !pointerKnown_;
                pointerKnown_ = true;
                out.push_back(e);
                return;
            case SDL_WINDOWEVENT:
                if (!windowOf(ev.window.windowID, e.window)) return;
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        lost = true;
                        return;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        lost = false;
                        e.kind = InputEvent::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED: e.kind = InputEvent::Expose; break;
                    case SDL_WINDOWEVENT_CLOSE: e.kind = InputEvent::Close; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The host window took a new size: the show fills it as before.
                        if (!host_ || e.window) return;
                        screen_.set(0, 0, ev.window.data1, ev.window.data2, w_, h_);
                        e.kind = InputEvent::Expose;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        if (!e.window) return;
                        e.kind = InputEvent::Placed;
                        e.x = floorDiv(ev.window.data1 - primary_.x, scale_);
                        e.y = floorDiv(ev.window.data2 - primary_.y, scale_);
                        break;
                    default: return;
                }
                out.push_back(e);
                return;
            case SDL_QUIT:
                e.kind = InputEvent::Quit;
                out.push_back(e);
                return;
            case SDL_SYSWMEVENT:
                if (ev.syswm.msg->subsystem == SDL_SYSWM_X11 && ev.syswm.msg->msg.x11.event.type == DestroyNotify &&
                    ev.syswm.msg->msg.x11.event.xdestroywindow.window == hostId_)
                    hostWentAway();
                return;
            default:
                return;
        }
    }

    SDL_Rect all_{0, 0, 0, 0};      // every display
    SDL_Rect primary_{0, 0, 0, 0};  // the one the show plays on
    int displays_ = 0, refresh_ = 60;
    int scale_ = 1;
    int w_ = 0, h_ = 0;  // the screen in our pixels
    bool x11_ = false;
    SDL_Window* cover_ = nullptr;  // the covering window, or the host's
    SDL_Window* host_ = nullptr;   // another program's window that the saver plays in
    unsigned long hostId_ = 0;
    Viewport screen_;              // where the covering window shows the screen
    std::map<uintptr_t, OwnWindow> windows_;  // windows of their own, by our window
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    bool grabWanted_ = false;
    int guardFd_ = -1;  // the socket of the guard that holds the screen, if one does
    int guardWait_ = 0;  // the wait its last verdict asked for
    std::deque<InputEvent> early_;  // its input that came while it checked a password
    ::Display* xDisplay_ = nullptr;  // X11 only
    ::Window xWindow_ = 0;
    bool focusWasPointerRoot_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->open(error)) return nullptr;
    return b;
}

}  // namespace platform
