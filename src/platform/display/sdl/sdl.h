// The real screen through SDL2: one borderless, topmost window over every monitor for the
// show, and ordinary windows of the desktop for the dialogs. Private to the files of this folder.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/viewport.h"
#include "platform/display/display.h"
#include "platform/display/guardlink.h"

struct _XDisplay;

namespace platform {

class SdlBackend : public Backend {
public:
    // window.cpp: the screen, the windows of the desktop, the cursor
    explicit SdlBackend(const ScreenOptions& options) : options_(options) {}
    bool open(std::string& error);
    ~SdlBackend() override;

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
    // A Wayland compositor decorates windows; on X11 a window manager does, where one runs.
    bool framesOwnWindows() const override { return !host_ && (!x11_ || x11WindowManager()); }

    void cover() override;
    // On X11 the guard of a locked screen holds it; what is left is a desktop that lets no
    // program hold the keyboard, where the compositor's own shortcuts are the most to be had.
    bool grabInput() override;
    void openWindow(uintptr_t id, const RECT& r, const std::string& title, const WindowOffer& offer) override;
    void closeWindow(uintptr_t id) override;
    void placeWindow(uintptr_t id, const RECT& r) override;
    void titleWindow(uintptr_t id, const std::string& title) override;
    void activateWindow(uintptr_t id) override;
    void warpCursor(int x, int y) override;
    void showCursor(bool show) override;
    void raise() override;

    // presenting.cpp
    void present(const Surface& screen, const RECT* rects, int count) override;
    void presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) override;

    // events.cpp
    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override;

    // Under the guard of a locked screen, its link gives the input and the verdicts.
    int guardWait() const override { return guard_ ? guard_->wait() : -1; }
    int guardCheck(const std::string& entry, const std::string& scrambled) override {
        return guard_ ? guard_->check(entry, scrambled) : ZPC_NOGUARD;
    }

private:
    struct OwnWindow {
        SDL_Window* window = nullptr;
        Viewport view;
        bool minimizable = false;
    };

    // window.cpp
    // The display that was asked for, as the user named it.
    static std::string displayName();
    // Shows the saver inside another program's X window (the root window when none is named),
    // at that window's size, following its size as it changes.
    bool openHost(std::string& error);
    // Raises a window and gives it the keyboard.
    void activate(SDL_Window* w);
    OwnWindow* find(uintptr_t id);

    // presenting.cpp
    // Copies rectangles of a 32-bit image to the viewport of a window.
    static void show(SDL_Window* window, const Viewport& v, const Surface& image, const RECT* rects, int count);
    // A show that nobody sees, or a dialog, would run on for nothing. The connection goes with the
    // process, no window taken down first: sway 1.7 crashes when a window it is still placing goes.
    [[noreturn]] static void cannotDraw();

    // events.cpp
    void takeHostEvents(std::deque<InputEvent>& out);
    // Our window for an SDL window, 0 for the covering one, and where it shows our pixels.
    const Viewport* windowOf(Uint32 sdlId, uintptr_t& id) const;
    // Our position for a place in a window. Over the displays the show leaves black, the pointer
    // is folded onto the show's, so that moving it there is movement the saver sees.
    void place(const Viewport& v, int wx, int wy, InputEvent& e) const;
    void translate(const SDL_Event& ev, std::deque<InputEvent>& out, bool& lost);

    // x11.cpp: what SDL does not offer on X11
    static void watchX11Connection();
    // The host window as named, the root window for 0; one that is not there ends the run.
    unsigned long hostWindow(unsigned long id) const;
    void watchHostWindow();
    void hostEvent(const SDL_Event& ev);
    [[noreturn]] void hostWentAway();
    int x11Connection() const;
    void prepareX11Window(bool fullscreen);
    void giveBackX11Focus();
    void focusX11(SDL_Window* w);
    static bool x11WindowManager();
    // What the window manager offers on a window of the desktop, told before it is mapped.
    void offerX11(SDL_Window* w, const WindowOffer& offer);

    const ScreenOptions options_;   // as the program settled them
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
    std::unique_ptr<GuardLink> guard_;  // the guard that holds the screen, if one does
    _XDisplay* xDisplay_ = nullptr;  // X11 only
    unsigned long xWindow_ = 0;
    bool focusWasPointerRoot_ = false;
};

}  // namespace platform
