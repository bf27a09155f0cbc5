// The small interface between the platform and a screen: present pixels, deliver input.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/win/base.h"

namespace platform {

struct InputEvent {
    enum Kind { Key, Button, MoveBy, MoveTo, FocusLost, FocusGained, Expose, Snapshot, Quit };
    Kind kind = Key;
    bool down = false;
    int vk = 0;  // Key: virtual key
    bool shift = false, ctrl = false, alt = false;
    char ch = 0;      // Key: the character the key types, if any
    int button = 0;   // Button: 0 left, 1 right, 2 middle
    int x = 0, y = 0;  // MoveBy: distances; MoveTo: screen position
    bool placed = false;  // MoveTo: where the pointer already is, found out late; no movement
    std::string path;  // Snapshot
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
    // Appends the input that is due at `now`; in real time waits up to timeoutMs for some.
    virtual void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) = 0;
    // The time of the next scripted input not yet due, if any.
    virtual bool nextDue(uint32_t& t) const { return false; }
    virtual void warpCursor(int x, int y) {}
    virtual void showCursor(bool show) {}
    virtual void raise() {}
};

// Headless: the screen lives in memory; input comes from a script (may be empty).
// Returns null and sets error on a script that does not parse.
std::unique_ptr<Backend> makeHeadlessBackend(int width, int height, const std::string& scriptPath,
                                             uint32_t startTime, std::string& error);
// Parses one script command without its "at MS" prefix into events; false if it does not parse.
bool parseScriptCommand(const std::string& command, std::deque<InputEvent>& out);
// A real screen through SDL; null and error set when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(std::string& error);

}  // namespace platform
