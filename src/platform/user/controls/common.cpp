// What every control does alike: its state, its notifications, the messages all controls answer,
// and measuring text in its font.
#include <map>
#include <string>

#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace platform::controls {
namespace {

// Keeps one Control for each window handle in a map and answers the messages that all four control
// procedures treat alike. A procedure calls common first and goes on to its own switch only when
// that returns false. The entry appears on the first call of state and is erased at WM_NCDESTROY.
std::map<HWND, Control>& states() {
    static std::map<HWND, Control> c;
    return c;
}

}  // namespace

// Map entries stay where they are when others come or go, so the reference holds until this
// window's own WM_NCDESTROY.
Control& state(HWND h) { return states()[h]; }

void notify(HWND h, UINT code) {
    Window* w = window(h);
    if (!w || !w->parent) return;
    SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(w->id, code))),
                reinterpret_cast<LPARAM>(h));
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
RECT clientOf(HWND h) {
    RECT r{0, 0, 0, 0};
    GetClientRect(h, &r);
    return r;
}
bool inside(HWND h, LPARAM l) {
    RECT r = clientOf(h);
    // Through SHORT, so that a point left of or above the window comes out negative instead of
    // near 65535.
    int x = static_cast<SHORT>(LOWORD(l)), y = static_cast<SHORT>(HIWORD(l));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool common(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_SETFONT:
            state(h).font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(h, nullptr, TRUE);
            result = 0;
            return true;
        case WM_GETFONT:
            result = reinterpret_cast<LRESULT>(state(h).font);
            return true;
        case WM_ENABLE:
            InvalidateRect(h, nullptr, TRUE);
            result = 0;
            return true;
        case WM_ERASEBKGND:
            result = 1;  // each control paints all of itself
            return true;
        case WM_NCDESTROY:
            states().erase(h);
            result = 0;
            return true;
        default:
            return false;
    }
}

int textWidth(HWND h, const std::string& s, int from, int to) {
    if (to <= from) return 0;
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, state(h).font);
    // GetTextExtent packs both sizes in one value, the width in the low word.
    int w = LOWORD(GetTextExtent(dc, s.data() + from, to - from));
    if (old) SelectObject(dc, old);
    ReleaseDC(h, dc);
    return w;
}

int textHeight(HWND h) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, state(h).font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(h, dc);
    return tm.tmHeight;
}

}  // namespace platform::controls
