// What the drawing services ask of the rooms above them: the user room knows where a window's
// device context draws, the display knows the screen. Each registers its half as the program
// loads; the drawing services include neither.
#pragma once

#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/win/base.h"

namespace platform {

// Where a window's device context draws: the top-level window's backing surface, the window's
// client origin inside it, and the clip rectangle in surface coordinates; where the backing lies
// on the screen, and whether it is shown there (only then do its changes damage the screen).
struct WindowTarget {
    Surface* surface = nullptr;
    int originX = 0;
    int originY = 0;
    RECT clip{0, 0, 0, 0};
    int screenX = 0;
    int screenY = 0;
    bool shown = false;
};

struct WindowSurfaces {
    bool (*target)(HWND hwnd, WindowTarget& target);
    void (*damaged)(const RECT& screenRect);  // pixels of a shown backing changed
};
void setWindowSurfaces(const WindowSurfaces& surfaces);
extern WindowSurfaces windowSurfaces;

// Counts the changes that can move a window target: a window created, destroyed, moved, resized,
// shown or hidden. Targets resolved at one count hold until it moves on; effects copy thousands
// of grains to one window in between.
extern uint64_t windowChanges;
inline void windowsChanged() { ++windowChanges; }

struct ScreenHost {
    int (*bpp)();  // 4, 8 or 32; opens the display at the first question
    int (*width)();
    int (*height)();
    void (*paletteChanged)();  // the whole screen must be presented again
};
void setScreenHost(const ScreenHost& host);

bool windowTarget(HWND hwnd, WindowTarget& target);  // false where there are no windows
// Pixels of a shown backing changed: only a window target that the user room gave says so.
inline void screenDamaged(const RECT& screenRect) { windowSurfaces.damaged(screenRect); }
int displayBpp();
int screenWidth();
int screenHeight();
void hardwarePaletteChanged();

// The hardware palette of the display as 0x00RRGGBB: 256 entries on the 8-bit display (static
// colours at 0-9 and 246-255), the 16 standard colours on the 4-bit display.
const uint32_t* hardwarePalette();
void resetHardwarePalette();  // back to the start state, for a new display

}  // namespace platform
