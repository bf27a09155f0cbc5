#include "platform/gdi/screen.h"

#include "platform/core/start.h"

namespace platform {

constinit WindowSurfaces windowSurfaces{nullptr, nullptr};

namespace {
constinit ScreenHost host{nullptr, nullptr, nullptr, nullptr};
}  // namespace

void setWindowSurfaces(const WindowSurfaces& s) { windowSurfaces = s; }
void setScreenHost(const ScreenHost& h) { host = h; }

// Starts above 0, which no target was resolved at.
uint64_t windowChanges = 1;

bool windowTarget(HWND hwnd, WindowTarget& target) {
    return windowSurfaces.target && windowSurfaces.target(hwnd, target);
}

// The platform's start brings the display, so the screen's questions are answered after it.
int displayBpp() {
    ensureStarted();
    return host.bpp();
}
int screenWidth() {
    ensureStarted();
    return host.width();
}
int screenHeight() {
    ensureStarted();
    return host.height();
}
void hardwarePaletteChanged() { host.paletteChanged(); }

}  // namespace platform
