// The screen's windows: the covering one or another program's that the show plays in, and the
// windows of the desktop that the dialogs have before one covers the screen.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/sdl/module.h"
#include "platform/display/sdl/sdl.h"

namespace platform {

bool SdlBackend::open(std::string& error) {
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
    if (options_.hosted) return openHost(error);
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
    scale_ = pickScale(options_.scale, primary_.h);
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

SdlBackend::~SdlBackend() {
    giveBackX11Focus();
    for (auto& [id, w] : windows_) SDL_DestroyWindow(w.window);
    if (cover_ && cover_ != host_) SDL_DestroyWindow(cover_);
    if (host_) SDL_DestroyWindow(host_);  // lets the window go; it stays its owner's
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::cover() {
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

bool SdlBackend::grabInput() {
    if (host_) return true;  // the host's program locks, if anyone does
    grabWanted_ = true;
    std::fprintf(stderr, "zephyr: this desktop lets no program hold the keyboard, so the saver cannot lock "
                         "the screen; use the desktop's own lock\n");
    if (cover_) SDL_SetWindowKeyboardGrab(cover_, SDL_TRUE);
    return false;
}

void SdlBackend::openWindow(uintptr_t id, const RECT& r, const std::string& title, const WindowOffer& offer) {
    const int s = scale_;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), primary_.x + r.left * s, primary_.y + r.top * s,
                                     (r.right - r.left) * s, (r.bottom - r.top) * s,
                                     SDL_WINDOW_HIDDEN | (offer.resize ? SDL_WINDOW_RESIZABLE : 0));
    if (!w) {
        std::fprintf(stderr, "zephyr: cannot open a window: %s\n", SDL_GetError());
        return;
    }
    OwnWindow& o = windows_[id];
    o.window = w;
    o.minimizable = offer.minimize;
    o.view.set(0, 0, (r.right - r.left) * s, (r.bottom - r.top) * s, r.right - r.left, r.bottom - r.top);
    // A box stays with the window that owns it, above it, as a dialog of it.
    if (OwnWindow* parent = find(offer.owner)) SDL_SetWindowModalFor(w, parent->window);
    if (x11_) offerX11(w, offer);
    SDL_ShowWindow(w);
    SDL_SetCursor(nullptr);  // a new window takes the cursor as it stands, hidden or not
    activate(w);
}

void SdlBackend::closeWindow(uintptr_t id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    SDL_DestroyWindow(it->second.window);
    windows_.erase(it);
}

void SdlBackend::placeWindow(uintptr_t id, const RECT& r) {
    OwnWindow* o = find(id);
    if (!o) return;
    const int s = scale_;
    SDL_SetWindowPosition(o->window, primary_.x + r.left * s, primary_.y + r.top * s);
    SDL_SetWindowSize(o->window, (r.right - r.left) * s, (r.bottom - r.top) * s);
    o->view.set(0, 0, (r.right - r.left) * s, (r.bottom - r.top) * s, r.right - r.left, r.bottom - r.top);
}

void SdlBackend::titleWindow(uintptr_t id, const std::string& title) {
    if (OwnWindow* o = find(id)) SDL_SetWindowTitle(o->window, title.c_str());
}

void SdlBackend::activateWindow(uintptr_t id) {
    if (OwnWindow* o = find(id)) activate(o->window);
}

void SdlBackend::warpCursor(int x, int y) {
    if (cover_) SDL_WarpMouseInWindow(cover_, screen_.left(x), screen_.top(y));
    else if (!host_) SDL_WarpMouseGlobal(primary_.x + x * scale_, primary_.y + y * scale_);
}

void SdlBackend::showCursor(bool show) {
    if (guard_) guard_->showCursor(show);
    else if (!host_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::raise() {
    if (cover_ && !host_) SDL_RaiseWindow(cover_);
}

std::string SdlBackend::displayName() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x && *x) return x;
    if (wayland && *wayland) return wayland;
    return "(DISPLAY and WAYLAND_DISPLAY are unset)";
}

bool SdlBackend::openHost(std::string& error) {
    const unsigned long id = hostWindow(options_.hostWindow);
    host_ = id ? SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(id))) : nullptr;
    if (!host_) {
        char name[48];
        std::snprintf(name, sizeof name, "0x%lx (%lu)", id, id);
        error = std::string("cannot show in the X window ") + name;
        return false;
    }
    hostId_ = id;
    watchHostWindow();
    if (options_.guardFd >= 0) {
        if (!xDisplay_) {
            error = "the lock's guard runs the show on X11 only";
            return false;
        }
        guard_ = std::make_unique<GuardLink>(options_.guardFd, xDisplay_,
                                             [this](int x, int y, InputEvent& e) { place(screen_, x, y, e); });
    }
    int hw = 0, hh = 0;
    SDL_GetWindowSize(host_, &hw, &hh);
    if (hw <= 0 || hh <= 0) {
        error = "the X window has no size";
        return false;
    }
    scale_ = pickScale(options_.scale, hh);
    w_ = std::max(hw / scale_, 1);
    h_ = std::max(hh / scale_, 1);
    screen_.set(0, 0, hw, hh, w_, h_);
    cover_ = host_;
    return true;
}

void SdlBackend::activate(SDL_Window* w) {
    SDL_RaiseWindow(w);
    focusX11(w);
}

SdlBackend::OwnWindow* SdlBackend::find(uintptr_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

}  // namespace platform

platform::Backend* zephyrSdlBackend(const platform::ScreenOptions& options, std::string& error) {
    auto b = std::make_unique<platform::SdlBackend>(options);
    if (!b->open(error)) return nullptr;
    return b.release();
}
