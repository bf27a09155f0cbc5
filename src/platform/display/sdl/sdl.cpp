// The real screen through SDL2: one borderless, topmost window over every monitor for the
// show, and ordinary windows of the desktop for the dialogs.
#include <SDL2/SDL.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/display/backend.h"
#include "platform/display/keys.h"
#include "platform/win/user.h"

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
        default: break;
    }
    if (k > 0 && k < 128) {
        KeyInfo info;
        bool shift;
        if (keyForChar(static_cast<char>(k), info, shift)) return info.vk;
    }
    return 0;
}

class SdlBackend : public Backend {
public:
    bool open(std::string& error) {
        // A screen saver must never keep the desktop from blanking the monitor.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Closing a window is the program's business, never a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The plain shared-memory surface: an accelerated one loads a GL driver (a hundred
        // megabytes, tens of threads) and makes SDL recreate the window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The program reads keys, never composed text: without this, libX11 parses the locale's
        // whole compose table as SDL opens its input method, a third of SDL's start on X11.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        // Video alone: open joysticks or sensors turn event waits into 1 ms polling.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open the display: ") + SDL_GetError();
            return false;
        }
        displays_ = SDL_GetNumVideoDisplays();
        for (int i = 0; i < displays_; ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            if (all_.w == 0) all_ = b;
            else SDL_UnionRect(&all_, &b, &all_);
            SDL_DisplayMode mode;
            if (SDL_GetCurrentDisplayMode(i, &mode) == 0 && mode.refresh_rate > 0)
                refresh_ = std::max(refresh_, mode.refresh_rate);
        }
        if (all_.w <= 0 || all_.h <= 0) {
            error = "the display reports no screen";
            return false;
        }
        x11_ = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
        if (x11_) {
            int x, y;
            SDL_GetGlobalMouseState(&x, &y);
            pointerX_ = x - all_.x;
            pointerY_ = y - all_.y;
            pointerKnown_ = true;
        }
        return true;
    }

    ~SdlBackend() override {
        giveBackX11Focus();
        for (auto& [id, w] : windows_) SDL_DestroyWindow(w);
        if (cover_) SDL_DestroyWindow(cover_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int width() const override { return all_.w; }
    int height() const override { return all_.h; }
    int refreshHz() const override { return refresh_; }
    bool live() const override { return true; }
    bool pointer(int& x, int& y) const override {
        if (!pointerKnown_) return false;
        x = pointerX_;
        y = pointerY_;
        return true;
    }

    bool ownWindows() const override { return true; }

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
    }

    void openWindow(uintptr_t id, const RECT& r, const std::string& title, uintptr_t owner) override {
        SDL_Window* w = SDL_CreateWindow(title.c_str(), all_.x + r.left, all_.y + r.top, r.right - r.left,
                                         r.bottom - r.top, SDL_WINDOW_HIDDEN);
        if (!w) {
            std::fprintf(stderr, "zephyr: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        windows_[id] = w;
        // A box stays with the window that owns it, above it, as a dialog of it.
        if (SDL_Window* o = find(owner)) SDL_SetWindowModalFor(w, o);
        SDL_ShowWindow(w);
        SDL_SetCursor(nullptr);  // a new window takes the cursor as it stands, hidden or not
        activate(w);
    }

    void closeWindow(uintptr_t id) override {
        auto it = windows_.find(id);
        if (it == windows_.end()) return;
        SDL_DestroyWindow(it->second);
        windows_.erase(it);
    }

    void placeWindow(uintptr_t id, const RECT& r) override {
        SDL_Window* w = find(id);
        if (!w) return;
        SDL_SetWindowPosition(w, all_.x + r.left, all_.y + r.top);
        SDL_SetWindowSize(w, r.right - r.left, r.bottom - r.top);
    }

    void titleWindow(uintptr_t id, const std::string& title) override {
        if (SDL_Window* w = find(id)) SDL_SetWindowTitle(w, title.c_str());
    }

    void activateWindow(uintptr_t id) override {
        if (SDL_Window* w = find(id)) activate(w);
    }

    void present(const Surface& screen, const RECT* rects, int count) override {
        if (cover_) show(cover_, screen, rects, count);
    }

    void presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) override {
        if (SDL_Window* w = find(id)) show(w, image, rects, count);
    }

    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override {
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
        if (cover_) SDL_WarpMouseInWindow(cover_, x, y);
        else SDL_WarpMouseGlobal(all_.x + x, all_.y + y);
    }
    void showCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    void raise() override {
        if (cover_) SDL_RaiseWindow(cover_);
    }

private:
    // Raises a window and gives it the keyboard. A window manager does that on request; with none,
    // the keyboard would stay where the pointer is, or go nowhere once a box that had it closes.
    void activate(SDL_Window* w) {
        SDL_RaiseWindow(w);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!x11_ || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
        ::Display* d = info.info.x11.display;
        if (XGetSelectionOwner(d, XInternAtom(d, "WM_S0", False)) != None) return;
        XSetInputFocus(d, info.info.x11.window, RevertToPointerRoot, CurrentTime);
        XFlush(d);
    }

    SDL_Window* find(uintptr_t id) const {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : it->second;
    }

    // Our window for an SDL window: 0 for the covering one, whose positions are the screen's.
    bool windowOf(Uint32 sdlId, uintptr_t& id) const {
        SDL_Window* w = SDL_GetWindowFromID(sdlId);
        if (!w) return false;
        if (w == cover_) {
            id = 0;
            return true;
        }
        for (const auto& [ours, sdl] : windows_)
            if (sdl == w) {
                id = ours;
                return true;
            }
        return false;
    }

    // Copies rectangles of a 32-bit image to a window.
    static void show(SDL_Window* window, const Surface& image, const RECT* rects, int count) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return;
        bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                      s->format->format == SDL_PIXELFORMAT_ARGB8888;
        std::vector<SDL_Rect> out;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int i = 0; i < count; ++i) {
            RECT r = rects[i];
            r.right = std::min({r.right, s->w, image.width});
            r.bottom = std::min({r.bottom, s->h, image.height});
            if (r.right <= r.left || r.bottom <= r.top) continue;
            for (int y = r.top; y < r.bottom; ++y) {
                const uint32_t* src = image.row32(y) + r.left;
                auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + r.left;
                if (direct) {
                    std::copy(src, src + (r.right - r.left), dst);
                } else {
                    for (int x = 0; x < r.right - r.left; ++x)
                        dst[x] = SDL_MapRGB(s->format, (src[x] >> 16) & 0xFF, (src[x] >> 8) & 0xFF, src[x] & 0xFF);
                }
            }
            out.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (!out.empty()) SDL_UpdateWindowSurfaceRects(window, out.data(), static_cast<int>(out.size()));
    }

    // Asks the window manager, before the window is mapped, for a fullscreen window above the
    // others (one fullscreen window would take a single monitor, so several keep ABOVE alone),
    // and gives the window a black background that the server paints the moment it is mapped,
    // before the first present. Notes whether keys went where the pointer is, the server's
    // default, before the window takes them.
    void prepareX11Window(bool fullscreen) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(cover_, &info) || info.subsystem != SDL_SYSWM_X11) return;
        ::Display* d = info.info.x11.display;
        ::Window w = info.info.x11.window;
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

    void translate(const SDL_Event& ev, std::deque<InputEvent>& out, bool& lost) {
        InputEvent e;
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
                if (!windowOf(ev.button.windowID, e.window)) return;
                e.down = ev.type == SDL_MOUSEBUTTONDOWN;
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                e.x = ev.button.x;
                e.y = ev.button.y;
                out.push_back(e);
                return;
            case SDL_MOUSEMOTION:
                e.kind = InputEvent::MoveTo;
                if (!windowOf(ev.motion.windowID, e.window)) return;
                e.x = ev.motion.x;
                e.y = ev.motion.y;
                // Where the pointer was not known at the start, the first report only places it.
                e.placed = !pointerKnown_;
                pointerKnown_ = true;
                out.push_back(e);
                return;
            case SDL_WINDOWEVENT:
                if (!windowOf(ev.window.windowID, e.window)) return;
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: lost = true; return;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: lost = false; e.kind = InputEvent::FocusGained; break;
                    case SDL_WINDOWEVENT_EXPOSED: e.kind = InputEvent::Expose; break;
                    case SDL_WINDOWEVENT_CLOSE: e.kind = InputEvent::Close; break;
                    case SDL_WINDOWEVENT_MOVED:
                        if (!e.window) return;
                        e.kind = InputEvent::Placed;
                        e.x = ev.window.data1 - all_.x;
                        e.y = ev.window.data2 - all_.y;
                        break;
                    default: return;
                }
                out.push_back(e);
                return;
            case SDL_QUIT:
                e.kind = InputEvent::Quit;
                out.push_back(e);
                return;
            default:
                return;
        }
    }

    SDL_Rect all_{0, 0, 0, 0};  // every display
    int displays_ = 0, refresh_ = 60;
    bool x11_ = false;
    SDL_Window* cover_ = nullptr;
    std::map<uintptr_t, SDL_Window*> windows_;  // windows of their own, by our window
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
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
