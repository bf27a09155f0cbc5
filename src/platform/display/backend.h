// The small interface between the platform and a screen: present pixels, deliver input.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/win/base.h"
#include "platform/win/zephyr.h"

namespace platform {

struct InputEvent {
    // Placed: the desktop moved a window of its own (x, y: its new place); Close: its close
    // button was pressed; Resized: the screen changed with the monitors (x, y: its width and
    // height, which may be the same), and the display names the window that covered it.
    enum Kind { Key, Button, MoveBy, MoveTo, FocusLost, FocusGained, Expose, Snapshot, Quit, Placed, Close, Resized };
    Kind kind = Key;
    // The window of its own that the input came to, 0 for the screen. The backend gives
    // positions within that window; the display turns them into screen positions.
    uintptr_t window = 0;
    bool down = false;
    int vk = 0;  // Key: virtual key
    bool shift = false, ctrl = false, alt = false;
    char ch = 0;      // Key: the character the key types, if any
    int button = 0;   // Button: 0 left, 1 right, 2 middle
    int x = 0, y = 0;  // MoveBy: distances; MoveTo, Button: position
    bool placed = false;  // MoveTo: where the pointer already is, found out late; no movement
    std::string path;  // Snapshot
};

// What the desktop offers on a window of its own, from the window's styles: a box of another
// window (owner) stands over it as a dialog; moving and closing are always offered.
struct WindowOffer {
    uintptr_t owner = 0;
    bool minimize = false, maximize = false, resize = false;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int refreshHz() const { return 60; }
    // Whether presented pixels are seen at once (a real screen) or only when asked for.
    virtual bool live() const = 0;
    // Where the pointer is on the screen at the start, where the backend can tell.
    virtual bool pointer(int& x, int& y) const { return false; }
    // Shows the given rectangles of a 32-bit screen image.
    virtual void present(const Surface& screen, const RECT* rects, int count) {}
    // The image that present() puts, where the backend keeps one of the screen's size in 32 bits
    // once the screen is covered: the display then composes straight into it. Null otherwise.
    virtual Surface* screenImage() { return nullptr; }
    // Appends the input that is due at `now`; in real time waits up to timeoutMs for some.
    virtual void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) = 0;
    // The time of the next scripted input not yet due, if any.
    virtual bool nextDue(uint32_t& t) const { return false; }
    virtual void warpCursor(int x, int y) {}
    virtual void showCursor(bool show) {}
    virtual void raise() {}
    // Keeps all input from other programs from now on; false where that cannot be had.
    virtual bool grabInput() { return true; }
    // Under the guard of a locked screen: its verdict on an entry (ZPC_MATCH or ZPC_MISMATCH).
    virtual int guardCheck(const std::string& entry, const std::string& scrambled) { return ZPC_NOGUARD; }
    // The milliseconds it takes no other check after its last wrong one; -1 without a guard.
    virtual int guardWait() const { return -1; }

    // A real desktop shows each top-level window as a window of its own until one covers the
    // screen: from then on one covering window shows the screen and every window is drawn on it.
    // Elsewhere the screen is all there is.
    virtual bool ownWindows() const { return false; }
    // Whether the desktop frames and titles the windows of their own: a bare X server does not.
    virtual bool framesOwnWindows() const { return ownWindows(); }
    virtual void cover() {}
    virtual void openWindow(uintptr_t id, const RECT& r, const std::string& title, const WindowOffer& offer) {}
    virtual void closeWindow(uintptr_t id) {}
    virtual void placeWindow(uintptr_t id, const RECT& r) {}
    virtual void titleWindow(uintptr_t id, const std::string& title) {}
    virtual void activateWindow(uintptr_t id) {}
    // Shows the given rectangles (window coordinates) of a window's 32-bit image.
    virtual void presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) {}
};

// Headless: the screen lives in memory; input comes from a script (may be empty).
// Returns null and sets error on a script that does not parse.
std::unique_ptr<Backend> makeHeadlessBackend(int width, int height, const std::string& scriptPath,
                                             uint32_t startTime, std::string& error);
// Parses one script command without its "at MS" prefix into events; false if it does not parse.
bool parseScriptCommand(const std::string& command, std::deque<InputEvent>& out);
// The real screen on X11, through Xlib; null and error set when the display cannot be opened.
std::unique_ptr<Backend> makeX11Backend(std::string& error);
// A real screen through SDL, from its module (sdlmodule.cpp); null and error set when the module
// cannot be loaded or no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(std::string& error);

}  // namespace platform
