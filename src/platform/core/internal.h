// Seams between the platform's own modules (never seen by program code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win/base.h"

namespace platform {

// Where a window's device context draws: the top-level window's backing surface, the window's
// client origin inside it, and the clip rectangle in surface coordinates.
struct WindowTarget {
    Surface* surface = nullptr;
    int originX = 0;
    int originY = 0;
    RECT clip{0, 0, 0, 0};
};
bool windowTarget(HWND hwnd, WindowTarget& target);  // user
void windowDamaged(HWND hwnd, const RECT& surfaceRect);  // user: pixels of the backing changed

// The display.
int displayBpp();    // 1 never; 4, 8 or 32
int screenWidth();
int screenHeight();

// The hardware palette of the display as 0x00RRGGBB: 256 entries on the 8-bit display (static
// colours at 0-9 and 246-255), the 16 standard colours on the 4-bit display.
const uint32_t* hardwarePalette();   // gdi
void hardwarePaletteChanged();       // display: the whole screen must be presented again
void resetHardwarePalette();         // gdi: back to the start state, for a new display

// The resource holding p, if any: its first byte and size (bounds for decoders).
bool resourceExtent(const void* p, const uint8_t*& begin, size_t& size);  // kernel

// A name with its letter case folded by the ANSI rules, for names found whatever their case
// (kernel).
std::string foldedName(const char* name);

// The show's trace, opened at start when a file is named (kernel).
bool openTrace(const std::string& path, std::string& error);

// Platform start-up from the ZEPHYR_* variables; every public call may trigger it. It leaves the
// display closed: that opens at its first use (display()), with the options settled here.
void ensureStarted();
// Whether an empty poll rests a millisecond (ZEPHYR_REST=off measures what resting saves).
bool pollsRest();
class Display;
void openDisplay(Display& d);  // kernel; exits with code 2 when it cannot

// How the real screen is shown, from the platform options (kernel).
struct ScreenOptions {
    bool hosted = false;          // in another program's X window, as a hack of xscreensaver
    unsigned long hostWindow = 0;  // that window; 0 for the root window
    int scale = 0;                // screen pixels per pixel of ours; 0 picks one
    int guardFd = -1;  // run by the guard of a locked screen: its socket, which brings our input
};
const ScreenOptions& screenOptions();

// A locked screen on a real X display is held by the guard, a small program of its own that
// runs the show under it (kernel). Whether the screen is to be handed to it, and the hand-over:
// this process becomes the guard, keeping its instance lock; exits with code 1 when it cannot.
bool guardWanted();
[[noreturn]] void runUnderGuard(const char* stored);
int instanceLock();  // this copy's instance lock, -1 when it holds none
const std::vector<std::string>& commandArguments();  // as given, without the program's name

}  // namespace platform
