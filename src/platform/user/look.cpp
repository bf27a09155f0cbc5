// The look of a 1992 desktop's controls: grey 3-D faces, sunken white fields, dotted focus, and
// the system's stop icon.
#include <algorithm>

#include "platform/user/look.h"

namespace platform::look {

// The shapes here all come down to this call, apart from text and the focus dots. Right and bottom
// are exclusive, and an empty or inverted rectangle draws nothing, so callers may pass strips that
// have shrunk away.
void fill(HDC dc, const RECT& r, COLORREF c) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void frame(HDC dc, const RECT& r, COLORREF c) {
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, c);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
}

namespace {
// One edge ring: `lt` on the top and left, `rb` on the bottom and right.
void ring(HDC dc, const RECT& r, COLORREF lt, COLORREF rb) {
    // The light strips stop a pixel short, leaving the top right and bottom left corners to `rb`:
    // in a 10 by 10 rectangle at 0,0 the top strip covers x 0 to 8 and the right one takes column
    // 9.
    fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, lt);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, lt);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, rb);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, rb);
}
RECT inset(const RECT& r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }
}  // namespace

void raised(HDC dc, const RECT& r, bool pressed) {
    if (pressed) {
        // One ring only: the second pixel in keeps what the caller painted there.
        ring(dc, r, kShadow, kFace);
        return;
    }
    ring(dc, r, kHighlight, kBlack);
    ring(dc, inset(r, 1), kFace, kShadow);
}

void sunken(HDC dc, const RECT& r) {
    outerSunken(dc, r);
    innerSunken(dc, inset(r, 1));
}

void outerSunken(HDC dc, const RECT& r) { ring(dc, r, kShadow, kHighlight); }
void innerSunken(HDC dc, const RECT& r) { ring(dc, r, kBlack, kFace); }

// The dots are set in plain black, not inverted, so a second call does not erase them; the caller
// has to repaint what lies beneath.
void focusRect(HDC dc, const RECT& r) {
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, kBlack);
        SetPixel(dc, x, r.bottom - 1, kBlack);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, kBlack);
        SetPixel(dc, r.right - 1, y, kBlack);
    }
}

// `r` is a copy, so a rectangle that DrawText changes never reaches the caller. The font is put
// back, but the background mode and text colour stay set on the DC.
void text(HDC dc, HFONT font, const char* s, int n, RECT r, UINT format, COLORREF c) {
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    DrawText(dc, s, n, &r, format);
    if (old) SelectObject(dc, old);
}

void arrow(HDC dc, const RECT& r, bool left, bool enabled) {
    // `h` counts the columns, and column i is 2i + 1 pixels high. A 20 by 20 rectangle gives
    // min(6, 10) = 6 columns, the tallest 11 pixels; a tiny one still gets one.
    int h = std::max(1, std::min((r.bottom - r.top) / 3, (r.right - r.left) / 2));
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int x0 = left ? cx - h / 2 : cx + h / 2;
    for (int i = 0; i < h; ++i) {
        int x = left ? x0 + i : x0 - i;
        fill(dc, RECT{x, cy - i, x + 1, cy + i + 1}, enabled ? kBlack : kShadow);
    }
}

// The stop icon: a red octagon with a white rim and a white cross.
struct IconObject {
    int kind;
};
static IconObject stopIcon{1};

void icon(HDC dc, int x, int y, HICON h) {
    // The handle is matched by address, so null or any other icon draws nothing.
    if (reinterpret_cast<IconObject*>(h) != &stopIcon) return;
    const int n = kIconSize, cut = 9;
    for (int row = 1; row < n - 1; ++row) {
        // Rows to the nearer end of the octagon: row 1 gives d = 0 and a cut of 9, so black runs
        // from x + 10 up to x + 22; from d = 9 on the sides are straight.
        int d = std::min(row - 1, n - 2 - row);
        int in = std::max(0, cut - d);  // the octagon's slanted corners
        fill(dc, RECT{x + 1 + in, y + row, x + n - 1 - in, y + row + 1}, kBlack);
        if (in + 2 < n / 2 && row > 1 && row < n - 2)
            fill(dc, RECT{x + 2 + in, y + row, x + n - 2 - in, y + row + 1}, kHighlight);
        // Red takes its cut from d - 2, which keeps the white rim visible along the slants.
        if (row > 2 && row < n - 3)
            fill(dc, RECT{x + 3 + std::max(0, cut - (d - 2)), y + row, x + n - 3 - std::max(0, cut - (d - 2)),
                          y + row + 1},
                 RGB(255, 0, 0));
    }
    for (int i = 0; i < 12; ++i) {
        int a = 10 + i;
        fill(dc, RECT{x + a, y + a, x + a + 2, y + a + 2}, kHighlight);
        // Mirrors the block above: a = 10 fills columns 10 and 11 there, 20 and 21 here.
        fill(dc, RECT{x + n - a - 2, y + a, x + n - a, y + a + 2}, kHighlight);
    }
}

}  // namespace platform::look

// The handle points at a static object, so it stays valid throughout and needs no freeing.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpszIcon) {
    // The program ships no icons of its own; the system has its stop icon.
    if (!hInstance && lpszIcon == IDI_HAND) return reinterpret_cast<HICON>(&platform::look::stopIcon);
    return nullptr;
}
