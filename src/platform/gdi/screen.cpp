#include "platform/gdi/screen.h"

#include "platform/core/start.h"

namespace platform {

namespace {
constinit WindowSurfaces surfaces{nullptr, nullptr};
constinit ScreenHost host{nullptr, nullptr, nullptr, nullptr};
}  // namespace

void setWindowSurfaces(const WindowSurfaces& s) { surfaces = s; }
void setScreenHost(const ScreenHost& h) { host = h; }

bool windowTarget(HWND hwnd, WindowTarget& target) { return surfaces.target && surfaces.target(hwnd, target); }
void windowDamaged(HWND hwnd, const RECT& r) {
    if (surfaces.damaged) surfaces.damaged(hwnd, r);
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
