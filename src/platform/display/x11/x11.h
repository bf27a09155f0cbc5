// The real screen on X11, straight on Xlib: one window over every monitor for the show, with the
// show on the primary, desktop windows for the dialogs until one covers the screen, and another
// program's window for a hack. Pixels go out through shared-memory images, input comes from the
// connection's socket only when it has some. Private to the files of this folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/guardlink.h"
#include "platform/display/viewport.h"

// Xlib's event names are macros, and one of them is also a kind of our input.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
constexpr int kXExpose = Expose;
#undef Expose

namespace platform {

inline int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An image of the server's format that is put to a window: in memory shared with the server
// where it can be, else sent over the connection.
class XFrame {
public:
    XFrame() = default;
    XFrame(const XFrame&) = delete;
    XFrame& operator=(const XFrame&) = delete;
    ~XFrame() { release(); }

    // Fresh pages: black until written, never cleared.
    bool make(::Display* d, Visual* visual, int depth, int width, int height, bool shared);
    void release();
    int width() const { return image_ ? image_->width : 0; }
    int height() const { return image_ ? image_->height : 0; }
    uint32_t* row(int y) {
        return reinterpret_cast<uint32_t*>(image_->data + static_cast<long>(y) * image_->bytes_per_line);
    }
    int rowBytes() const { return image_->bytes_per_line; }
    void put(Drawable to, GC gc, int x, int y, int w, int h, int toX, int toY);

private:
    ::Display* d_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    size_t bytes_ = 0;
};

class X11Backend : public Backend {
public:
    // window.cpp: the connection, the monitors, the windows, the cursor
    bool open(std::string& error);
    ~X11Backend() override;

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
    bool ownWindows() const override { return !host_; }
    bool framesOwnWindows() const override { return !host_ && windowManager(); }
    void cover() override;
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
    Surface* screenImage() override;
    void presentWindow(uintptr_t id, const Surface& image, const RECT* rects, int count) override;

    // events.cpp
    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override;
    int guardCheck(const std::string& entry, const std::string& scrambled) override {
        return guard_ ? guard_->check(entry, scrambled) : ZPC_NOGUARD;
    }
    int guardWait() const override { return guard_ ? guard_->wait() : -1; }

private:
    struct OwnWindow {
        Window window = 0;
        Viewport view;
        XFrame frame;
        bool mapped = false;
        bool shown = false;  // mapped at least once
        int64_t mapAskedMs = 0;
        bool resizable = false, minimizable = false;
        int x = 0, y = 0;  // where the desktop put it, in screen pixels
    };

    // window.cpp
    bool openHost(std::string& error);
    void internAtoms();
    bool iconic(Window w);
    void mapAgain();
    void keyboardReady();
    bool sharedImages();
    void readMonitors();
    // After RandR told of a change: the covering window over every monitor again and the show on
    // the primary, at its new size.
    void followMonitors(std::deque<InputEvent>& out);
    bool pointerAt(InputEvent& at);  // where the pointer is now, as a placing report
    void showAt(int x, int y, int width, int height);  // the show's place, scale and size in the window
    Window makeWindow(int x, int y, int w, int h, bool cover);
    void setSizeHints(Window w, int x, int y, int width, int height, bool resizable);
    void setTitle(Window w, const std::string& title);
    bool windowManager() const;
    void activate(Window w);
    bool mapped(Window w);
    OwnWindow* find(uintptr_t id);
    OwnWindow* findX(Window w, uintptr_t& id);
    void applyCursor(Window w);

    // events.cpp
    void take(std::deque<InputEvent>& out);
    void translate(XEvent& ev, std::deque<InputEvent>& out, bool& lost, bool& gained);
    const Viewport* viewOf(Window w, uintptr_t& id);
    void place(const Viewport& v, int wx, int wy, InputEvent& e) const;
    void placePointer(const Viewport& v, Window w, int wx, int wy, int rootX, int rootY, InputEvent& e);
    void fitHost(int width, int height, std::deque<InputEvent>& out);
    [[noreturn]] void hostWentAway();

    // presenting.cpp
    void show(Window to, XFrame& frame, const Viewport& v, const Surface& image, const RECT* rects, int count);

    ::Display* d_ = nullptr;
    int screenNo_ = 0;
    Window root_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 24;
    bool direct_ = true;  // the server's pixels are ours: 0x00RRGGBB in 32 bits
    int shifts_[3] = {16, 8, 0}, bits_[3] = {8, 8, 8};
    bool shm_ = false, shmKnown_ = false;
    bool keyboardReady_ = false;
    GC gc_ = nullptr;
    Atom wmProtocols_ = 0, wmDelete_ = 0;
    Cursor blank_ = 0;
    bool cursorShown_ = true;

    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Rect all_, primary_;
    int monitors_ = 0, refresh_ = 60;
    int randrEvent_ = -1;  // RandR's first event, -1 without RandR
    int scale_ = 1;
    int w_ = 0, h_ = 0;  // the screen in our pixels
    Window cover_ = 0;   // the covering window, or the host's
    Window host_ = 0;    // another program's window that the saver plays in
    int hostW_ = 0, hostH_ = 0;
    Viewport screen_;    // where the covering window shows the screen
    XFrame frame_;       // the covering window's image
    Surface frameView_;  // frame_ as the display's screen, where it composes straight into it
    std::map<uintptr_t, OwnWindow> windows_;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    Window pendingFocus_ = 0;  // to take the keyboard once it is mapped
    bool coverMapped_ = false;
    int64_t readAtMs_ = -1;  // the last look at the socket, to the millisecond
    std::unique_ptr<GuardLink> guard_;  // the lock's guard, where it holds the screen and brings our input
};

}  // namespace platform
