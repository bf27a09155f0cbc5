// The real screen through SDL2: one borderless, topmost window over every monitor.
#include <SDL2/SDL.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>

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
        SDL_Rect all{0, 0, 0, 0};
        int displays = SDL_GetNumVideoDisplays();
        for (int i = 0; i < displays; ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            if (all.w == 0) all = b;
            else SDL_UnionRect(&all, &b, &all);
            SDL_DisplayMode mode;
            if (SDL_GetCurrentDisplayMode(i, &mode) == 0 && mode.refresh_rate > 0)
                refresh_ = std::max(refresh_, mode.refresh_rate);
        }
        if (all.w <= 0 || all.h <= 0) {
            error = "the display reports no screen";
            return false;
        }
        // The window starts at the screen's bounds, borderless and on top, so that it covers
        // everything even where no window manager would act on a fullscreen request.
        window_ = SDL_CreateWindow("Zephyr", all.x, all.y, all.w, all.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
        if (x11) prepareX11Window(displays == 1);
        SDL_ShowWindow(window_);
        // On X11 SDL's fullscreen calls wait up to 100 ms, at start and again at exit, for a
        // window manager to resize a window that already has the screen's size; the initial
        // state set above asks for the same without the wait.
        if (!x11 && displays == 1) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_GetWindowSize(window_, &w_, &h_);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_RaiseWindow(window_);
        if (x11) {
            int x, y;
            SDL_GetGlobalMouseState(&x, &y);
            pointerX_ = x - all.x;
            pointerY_ = y - all.y;
            pointerKnown_ = true;
        }
        return true;
    }

    ~SdlBackend() override {
        giveBackX11Focus();
        if (window_) SDL_DestroyWindow(window_);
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

    void present(const Surface& screen, const RECT* rects, int count) override {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                      s->format->format == SDL_PIXELFORMAT_ARGB8888;
        std::vector<SDL_Rect> out;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int i = 0; i < count; ++i) {
            RECT r = rects[i];
            r.right = std::min({r.right, s->w, screen.width});
            r.bottom = std::min({r.bottom, s->h, screen.height});
            if (r.right <= r.left || r.bottom <= r.top) continue;
            for (int y = r.top; y < r.bottom; ++y) {
                const uint32_t* src = screen.row32(y) + r.left;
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
        if (!out.empty()) SDL_UpdateWindowSurfaceRects(window_, out.data(), static_cast<int>(out.size()));
    }

    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override {
        SDL_Event ev;
        bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&ev, timeoutMs) : SDL_PollEvent(&ev);
        while (got) {
            translate(ev, out);
            got = SDL_PollEvent(&ev);
        }
    }

    void warpCursor(int x, int y) override { SDL_WarpMouseInWindow(window_, x, y); }
    void showCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    void raise() override { SDL_RaiseWindow(window_); }

private:
    // Asks the window manager, before the window is mapped, for a fullscreen window above the
    // others (one fullscreen window would take a single monitor, so several keep ABOVE alone),
    // and gives the window a black background that the server paints the moment it is mapped,
    // before the first present. Notes whether keys went where the pointer is, the server's
    // default, before the window takes them.
    void prepareX11Window(bool fullscreen) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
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

    void translate(const SDL_Event& ev, std::deque<InputEvent>& out) {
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
                e.down = ev.type == SDL_MOUSEBUTTONDOWN;
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                out.push_back(e);
                return;
            case SDL_MOUSEMOTION:
                e.kind = InputEvent::MoveTo;
                e.x = ev.motion.x;
                e.y = ev.motion.y;
                // Where the pointer was not known at the start, the first report only places it.
                e.placed = !pointerKnown_;
                pointerKnown_ = true;
                out.push_back(e);
                return;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e.kind = InputEvent::FocusLost;
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e.kind = InputEvent::FocusGained;
                else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) e.kind = InputEvent::Expose;
                else return;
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

    SDL_Window* window_ = nullptr;
    int w_ = 0, h_ = 0, refresh_ = 60;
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
