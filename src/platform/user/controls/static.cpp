// Static controls: text (left, centred or right, with or without mnemonics), icons and black
// rectangles. They take neither the focus nor the mouse.
#include "platform/user/controls/controls.h"
#include "platform/user/look.h"
#include "platform/user/user.h"

namespace platform::controls {
namespace {

// Paints a static control by the type bits of its style: a black fill, an icon in the top left
// corner, or word-wrapped text on the face colour. The font and icon come from the shared control
// state, the text from the window itself. The procedure lets common answer first, and a new icon
// or text invalidates the control so that the next paint shows it.
void drawStatic(HWND h, DWORD type, HDC dc, RECT r) {
    if (type == SS_BLACKRECT) {
        look::fill(dc, r, look::kBlack);
        return;
    }
    look::fill(dc, r, look::kFace);
    if (type == SS_ICON) {
        look::icon(dc, 0, 0, state(h).icon);
        return;
    }
    char text[1024];
    // Copies at most 1023 characters and a terminator, so longer text is drawn cut short.
    int n = GetWindowText(h, text, sizeof text);
    UINT format = DT_WORDBREAK | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT) |
                  (styleOf(h) & SS_NOPREFIX ? DT_NOPREFIX : 0);
    look::text(dc, state(h).font, text, n, r, format, IsWindowEnabled(h) ? look::kBlack : look::kGrayText);
}

}  // namespace

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    const DWORD type = styleOf(h) & SS_TYPEMASK;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            // The old icon goes back to the sender; the control destroys neither icon.
            HICON old = state(h).icon;
            state(h).icon = reinterpret_cast<HICON>(wParam);
            InvalidateRect(h, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON: return reinterpret_cast<LRESULT>(state(h).icon);
        case WM_SETTEXT:
            // Stores the text in the window, where drawStatic reads it.
            DefWindowProc(h, msg, wParam, lParam);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) { drawStatic(h, type, dc, r); });
            return 0;
        default:
            return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace platform::controls
