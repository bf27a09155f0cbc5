// Horizontal scroll bars: two arrows and the page areas, which repeat while held, and a thumb to
// drag, told to the parent as WM_HSCROLL; the program sets their range and position.
#include <algorithm>
#include <utility>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/look.h"
#include "platform/user/user.h"

namespace platform::controls {
namespace {

// Turns presses, drags and keys on a horizontal bar into WM_HSCROLL messages to the parent, and
// draws the bar. None of these inputs changes pos; only SetScrollPos and SetScrollRange do, so the
// thumb rests where the program last put it. A press records its part and takes the capture, the
// timer and mouse moves then work on that part, and the button's release clears it. Hit testing,
// dragging and drawing share one geometry so that they agree. The order of the parts is the index
// order of kCodes.
enum Part { kLineUp, kPageUp, kThumb, kPageDown, kLineDown };
// The -1 of the thumb is not sent: both places that index this table leave kThumb out first.
const int kCodes[] = {SB_LINEUP, SB_PAGEUP, -1, SB_PAGEDOWN, SB_LINEDOWN};  // by part

// A press held on an arrow or the page area repeats, after the keyboard's delay and then at its
// rate, as the desktops of the time set them by default.
constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 500, kRepeatInterval = 33;

// Measures along the bar in client coordinates; trackRight is one past the last pixel of the
// track.
struct BarGeometry {
    int arrow;      // width of each arrow box
    int thumb;      // width of the thumb
    int thumbLeft;  // left edge of the thumb
    int trackLeft, trackRight;
};

// Takes the position as an argument so that a drag can be drawn at a place other than pos. A bar
// 200 wide and 16 high has arrows and thumb of 16 and a track from 16 to 184, which leaves 152 of
// room; position 50 in 0 to 100 puts the thumb at 16 + 50 * 152 / 100 = 92.
BarGeometry geometry(HWND h, int pos) {
    Control& c = state(h);
    RECT r = clientOf(h);
    int w = r.right - r.left, ht = r.bottom - r.top;
    BarGeometry g;
    // Half the width at most, so that the two arrows of a very short bar do not overlap.
    g.arrow = std::min(ht, w / 2);
    g.thumb = g.arrow;
    g.trackLeft = g.arrow;
    g.trackRight = w - g.arrow;
    int room = std::max(0, g.trackRight - g.trackLeft - g.thumb);
    int span = c.max - c.min;
    g.thumbLeft = g.trackLeft + (span > 0 ? (pos - c.min) * room / span : 0);
    return g;
}

int barHit(HWND h, int x) {
    BarGeometry g = geometry(h, state(h).pos);
    if (x < g.trackLeft) return kLineUp;
    if (x >= g.trackRight) return kLineDown;
    // Tested after the arrows: with an empty range the arrows still answer, but the track has no
    // part to press.
    if (state(h).max <= state(h).min) return -1;
    if (x < g.thumbLeft) return kPageUp;
    if (x >= g.thumbLeft + g.thumb) return kPageDown;
    return kThumb;
}

void scroll(HWND h, int code, int pos = 0) {
    Window* w = window(h);
    if (!w || !w->parent) return;
    SendMessage(w->parent, WM_HSCROLL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(code, pos))),
                reinterpret_cast<LPARAM>(h));
}

// The reverse of geometry, rounded to the nearest position. With room 152, range 0 to 100 and a
// thumb taken 4 pixels in, x = 96 gives offset 76 and (7600 + 76) / 152 = 50.
int trackPosAt(HWND h, int x) {
    Control& c = state(h);
    BarGeometry g = geometry(h, c.min);
    // At least 1, since it is the divisor below.
    int room = std::max(1, g.trackRight - g.trackLeft - g.thumb);
    int span = c.max - c.min;
    int offset = std::clamp(x - c.grab - g.trackLeft, 0, room);
    return c.min + (offset * span + room / 2) / room;
}

void drawScrollBar(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    const bool enabled = IsWindowEnabled(h) && c.max > c.min;
    // During a drag the thumb follows trackPos, whether or not the program has set pos to match.
    BarGeometry g = geometry(h, c.part == kThumb ? c.trackPos : c.pos);
    // The track: a fine checker of white and grey.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = g.trackLeft; x < g.trackRight; ++x)
            SetPixel(dc, x, y, (x + y) % 2 ? look::kHighlight : look::kFace);
    look::frame(dc, r, look::kBlack);
    RECT left{r.left, r.top, r.left + g.arrow, r.bottom}, right{r.right - g.arrow, r.top, r.right, r.bottom};
    for (int i = 0; i < 2; ++i) {
        RECT box = i == 0 ? left : right;
        bool pressed = c.part == (i == 0 ? kLineUp : kLineDown);
        look::frame(dc, box, look::kBlack);
        RECT in{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        look::fill(dc, in, look::kFace);
        look::raised(dc, in, pressed);
        if (pressed) in = RECT{in.left + 1, in.top + 1, in.right + 1, in.bottom + 1};
        look::arrow(dc, in, i == 0, enabled);
    }
    if (!enabled) return;
    RECT thumb{g.thumbLeft, r.top, g.thumbLeft + g.thumb, r.bottom};
    look::frame(dc, thumb, look::kBlack);
    RECT in{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1};
    look::fill(dc, in, look::kFace);
    look::raised(dc, in, false);
    if (c.focused) look::focusRect(dc, RECT{in.left + 2, in.top + 2, in.right - 2, in.bottom - 2});
}

LRESULT onFocus(HWND h, bool gained) {
    state(h).focused = gained;
    InvalidateRect(h, nullptr, TRUE);
    if (Window* w = window(h)) dialogFocusChanged(w->parent);
    return 0;
}

LRESULT onKeyDown(HWND h, WPARAM key) {
    static const std::pair<WPARAM, int> keys[] = {{VK_LEFT, SB_LINEUP},   {VK_UP, SB_LINEUP},
                                                  {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
                                                  {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN},
                                                  {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    for (auto [vk, code] : keys)
        if (vk == key) scroll(h, code);
    return 0;
}

// Ends a keyboard scroll as releasing the button ends one by mouse, for the same keys that
// onKeyDown sends codes for.
LRESULT onKeyUp(HWND h, WPARAM key) {
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
        key == VK_HOME || key == VK_END)
        scroll(h, SB_ENDSCROLL);
    return 0;
}

LRESULT onButtonDown(HWND h, LPARAM at) {
    if ((styleOf(h) & WS_TABSTOP) && GetFocus() != h) SetFocus(h);
    int x = static_cast<SHORT>(LOWORD(at));
    Control& c = state(h);
    c.part = barHit(h, x);
    if (c.part < 0) return 0;
    SetCapture(h);
    InvalidateRect(h, nullptr, TRUE);
    if (c.part == kThumb) {
        // Keeping the offset within the thumb stops it from jumping to the pointer at the first
        // move: a thumb at 92 pressed at 96 gives 4.
        c.grab = x - geometry(h, c.pos).thumbLeft;
        c.trackPos = c.pos;
    } else {
        c.pointer = POINT{static_cast<SHORT>(x), static_cast<SHORT>(HIWORD(at))};
        SetTimer(h, kRepeatTimer, kRepeatDelay, nullptr);
        // The last step, after the state and the timer are set, because the parent runs its
        // handler inside this call and may change the bar.
        scroll(h, kCodes[c.part]);
    }
    return 0;
}

// The held press again, while the pointer is on the part pressed: the page area's press thus
// stops once the thumb reaches the pointer.
LRESULT onRepeat(HWND h) {
    Control& c = state(h);
    // Also ends the repeat when the capture has gone elsewhere without a button release reaching
    // the bar.
    if (c.part < 0 || c.part == kThumb || GetCapture() != h) {
        KillTimer(h, kRepeatTimer);
        return 0;
    }
    // Setting the same timer again replaces its period, so the long first delay gives way to the
    // short interval.
    SetTimer(h, kRepeatTimer, kRepeatInterval, nullptr);
    RECT r = clientOf(h);
    // barHit looks at x alone, so the height is checked here.
    if (c.pointer.y >= r.top && c.pointer.y < r.bottom && barHit(h, c.pointer.x) == c.part) scroll(h, kCodes[c.part]);
    return 0;
}

LRESULT onMouseMove(HWND h, LPARAM at) {
    Control& c = state(h);
    if (c.part < 0 || GetCapture() != h) return 0;
    // Kept for arrows and page areas too, since onRepeat has no pointer of its own to go by.
    c.pointer = POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    if (c.part != kThumb) return 0;
    int p = trackPosAt(h, static_cast<SHORT>(LOWORD(at)));
    // Moves that stay within one position tell the parent nothing.
    if (p != c.trackPos) {
        c.trackPos = p;
        InvalidateRect(h, nullptr, TRUE);
        scroll(h, SB_THUMBTRACK, p);
    }
    return 0;
}

LRESULT onButtonUp(HWND h) {
    Control& c = state(h);
    if (c.part < 0) return 0;
    int part = c.part;
    // Cleared before the parent is told anything, so that the bar is already at rest if the
    // handler comes back to it; the copy still says what was pressed.
    c.part = -1;
    KillTimer(h, kRepeatTimer);
    InvalidateRect(h, nullptr, TRUE);
    // A press whose mouse a box above took away ends with nothing told.
    if (GetCapture() != h) return 0;
    ReleaseCapture();
    if (part == kThumb) scroll(h, SB_THUMBPOSITION, c.trackPos);
    // The handler of the final position may have destroyed the bar.
    if (IsWindow(h)) scroll(h, SB_ENDSCROLL);
    return 0;
}

}  // namespace

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return onFocus(h, msg == WM_SETFOCUS);
        case WM_KEYDOWN: return onKeyDown(h, wParam);
        case WM_KEYUP: return onKeyUp(h, wParam);
        case WM_LBUTTONDOWN:
        // The class asks for double clicks, so the second of two quick presses arrives as one and
        // must count as a press.
        case WM_LBUTTONDBLCLK: return onButtonDown(h, lParam);
        case WM_MOUSEMOVE: return onMouseMove(h, lParam);
        case WM_LBUTTONUP: return onButtonUp(h);
        case WM_TIMER: return wParam == kRepeatTimer ? onRepeat(h) : 0;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) { drawScrollBar(h, dc, r); });
            return 0;
        default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace platform::controls

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return 0;
    platform::controls::Control& c = platform::controls::state(h);
    int old = c.pos;
    // Held within the range; the inner max keeps the upper bound from falling below the lower,
    // which clamp requires.
    c.pos = std::clamp(pos, c.min, std::max(c.min, c.max));
    if (redraw) InvalidateRect(h, nullptr, TRUE);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return 0;
    return platform::controls::state(h).pos;
}

void SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return;
    platform::controls::Control& c = platform::controls::state(h);
    c.min = minPos;
    // A maximum below the minimum becomes an empty range. The position is then pulled inside: 80
    // becomes 50 when 0 to 100 shrinks to 0 to 50.
    c.max = std::max(minPos, maxPos);
    c.pos = std::clamp(c.pos, c.min, c.max);
    if (redraw) InvalidateRect(h, nullptr, TRUE);
}
