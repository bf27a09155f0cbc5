// The display: the backend, the screen format, the composed screen, damage and the cursor.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/gdi/surface.h"

namespace platform {

class Display {
public:
    // "sdl" or "headless:WxHxBPP"; scriptPath only for headless. False with error set on failure.
    bool open(const std::string& kind, const std::string& scriptPath, std::string& error);
    bool reformat(const std::string& kind, std::string& error);  // headless size and format
    void close();  // lets the real screen go; an off-screen one stands in

    int width() const { return width_; }
    int height() const { return height_; }
    int bpp() const { return bpp_; }
    Backend& backend() { return *backend_; }

    void damage(const RECT& screenRect);
    void damageAll();
    // Brings the real screen up to date (live backends only), at most once per refresh: effects
    // poll a thousand times a second and draw thousands of small grains.
    void flush();
    // The composed screen as 32-bit pixels, up to date.
    const Surface& composed();
    bool snapshot(const std::string& path);

    POINT cursor() const { return cursor_; }
    void setCursor(int x, int y, bool warp);  // clamped to the screen
    void showCursor(bool show);

    // Input from the backend that is due now; waits up to timeoutMs in real time, less when
    // damage falls due meanwhile, and then presents it.
    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) {
        // Off-screen, input is due at set times only: a second look at the same millisecond
        // finds nothing new. Effects look twice after every grain (the pointer, then the queue).
        if (polled_ && timeoutMs == 0 && now == polledAt_) return;
        pumpBackend(out, now, timeoutMs);
    }

    // Top-level windows coming and going (screen rectangles). One that covers the screen
    // brings up the covering window; until then, on a desktop, each is a window of its own.
    void windowShown(uintptr_t id, const RECT& r, const std::string& title, WindowOffer offer);
    void windowHidden(uintptr_t id);
    void windowPlaced(uintptr_t id, const RECT& r);
    void windowRetitled(uintptr_t id, const std::string& title);
    void windowActivated(uintptr_t id);
    // The screen's pixels where they are the image the backend shows (composed in place), else null.
    Surface* sharedScreen() { return screen_.data.borrowed() ? &screen_ : nullptr; }
    // Whether windows draw their own frames and captions: not where the desktop frames them.
    bool framesWindows() const { return covered_ || !backend_ || !backend_->framesOwnWindows(); }

private:
    void start(int w, int h, int bpp);
    void remakeScreen(int w, int h);
    void newBackend();  // after backend_ changed
    void pumpBackend(std::deque<InputEvent>& out, uint32_t now, int timeoutMs);
    void composeDamage();
    void presentDamage();
    // Milliseconds until the pending damage is due on the real screen; -1 when none waits.
    int presentDueIn() const;
    POINT onScreen(int x, int y) const;  // clamped to the screen
    // Drops the movements from events[first] on that leave the pointer where it is.
    void dropStillMotion(std::deque<InputEvent>& events, size_t first);
    // Turns positions within windows of their own into screen positions.
    void toScreen(std::deque<InputEvent>& events, size_t first);
    // The real screen changed with its monitors: its pixels are made anew, at its new size.
    void resize(InputEvent& resized);
    void shareScreen();  // composes into the backend's image of the screen, where it keeps one

    std::unique_ptr<Backend> backend_;
    bool live_ = false;  // backend_->live(), asked on every poll
    // Whether the last poll went to an off-screen backend, and when.
    bool polled_ = false;
    uint32_t polledAt_ = 0;
    int width_ = 0, height_ = 0, bpp_ = 32;
    Surface screen_;  // display format
    Surface rgb_;     // 32-bit image of screen_ (formats below 32 bits)
    std::vector<RECT> damage_;
    bool screenStale_ = false;  // damage presented without composing the screen
    std::chrono::steady_clock::time_point lastPresent_{};
    POINT cursor_{0, 0};
    bool cursorShown_ = true;
    bool covered_ = false;
    uintptr_t coverId_ = 0;  // the window that brought up the covering window
    std::map<uintptr_t, RECT> views_;  // windows of their own, by window
};

// How the real screen is shown, settled at start by the runtime room.
struct ScreenOptions {
    bool hosted = false;           // in another program's X window, as a hack of xscreensaver
    unsigned long hostWindow = 0;  // that window; 0 for the root window
    int scale = 0;                 // screen pixels per pixel of ours; 0 picks one
    int guardFd = -1;  // run by the guard of a locked screen: its socket, which brings our input
};
const ScreenOptions& screenOptions();

// The display's kind ("x11", "sdl" or "headless:WxHxBPP"), its script and the screen options, settled at
// start; the display opens at its first use and ends the program with code 2 when it cannot.
void settleDisplay(const std::string& kind, const std::string& scriptPath, const ScreenOptions& options);

extern Display* openedDisplay;
Display& openDisplay();  // at the first use
// Inline: effects ask for it several times for every grain they draw.
inline Display& display() { return openedDisplay ? *openedDisplay : openDisplay(); }

// Lets the real screen go at exit, if it was ever opened.
void closeDisplay();

// Whether kind names a display ("x11", "sdl" or "headless:WxHxBPP") that can take the script, if
// one is named; false with error set otherwise.
bool validDisplayKind(const std::string& kind, const std::string& scriptPath, std::string& error);
// Whether kind is a real screen: "x11" (Xlib), or "sdl" (SDL2, for Wayland).
inline bool realScreen(const std::string& kind) { return kind == "x11" || kind == "sdl"; }

// What the display asks of the user room, which registers as the program loads: the visible
// windows composed into a screen rectangle, the pixels of a top-level window (null when it is
// gone), to let go of the shared screen's pixels before they go, and whether windows still wait
// for their paint.
struct WindowImages {
    void (*compose)(Surface& screen, const RECT& r);
    const Surface* (*image)(uintptr_t id);
    void (*screenGoing)();
    bool (*paintsWaiting)();
};
void setWindowImages(const WindowImages& images);

}  // namespace platform
