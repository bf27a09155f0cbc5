// Push buttons, check boxes and group boxes: one class, told apart by the button style. A click
// is told to the parent as BN_CLICKED.
#include <algorithm>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/look.h"
#include "platform/user/user.h"

namespace platform::controls {
namespace {

// Paints and runs a button-class window. buttonProc lets common take each message first, then
// hands the rest to handlers chosen by message and by the type bits of the window style, which are
// read afresh each time, so BM_SETSTYLE can change the kind of a live control. Handlers change the
// pressed, check, focused and spaceDown fields of the control's state and invalidate; the next
// WM_PAINT draws from those fields. A mouse release, a space release and BM_CLICK all end in
// click, which tells the parent.
DWORD buttonType(HWND h) { return styleOf(h) & BS_TYPEMASK; }
bool isCheckBox(HWND h) { return buttonType(h) == BS_CHECKBOX || buttonType(h) == BS_AUTOCHECKBOX; }

void click(HWND h) {
    if (buttonType(h) == BS_AUTOCHECKBOX) {
        // Toggled before the parent is told, so a BM_GETCHECK from its BN_CLICKED handler reads
        // the new value. A plain BS_CHECKBOX is left alone here: its check changes only through
        // BM_SETCHECK.
        state(h).check = !state(h).check;
        InvalidateRect(h, nullptr, TRUE);
    }
    notify(h, BN_CLICKED);  // may end the dialog: nothing of h is touched after
}

void drawPushButton(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    const bool def = buttonType(h) == BS_DEFPUSHBUTTON, enabled = IsWindowEnabled(h);
    look::fill(dc, r, look::kFace);
    // A black outline with clipped corners; the default button's is two pixels thick.
    look::fill(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, look::kBlack);
    look::fill(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, look::kBlack);
    look::fill(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, look::kBlack);
    look::fill(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, look::kBlack);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (def) {
        look::frame(dc, in, look::kBlack);
        in = RECT{in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
    }
    look::raised(dc, in, c.pressed);
    char text[256];
    int n = GetWindowText(h, text, sizeof text);
    RECT tr = in;
    // The caption shifts one pixel right and down while pressed, so that it moves with the face.
    if (c.pressed) tr = RECT{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
    look::text(dc, c.font, text, n, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
               enabled ? look::kBlack : look::kGrayText);
    if (c.focused) look::focusRect(dc, RECT{in.left + 3, in.top + 3, in.right - 3, in.bottom - 3});
}

void drawCheckBox(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    look::fill(dc, r, look::kFace);
    // Centres the 13-pixel box in the height: with r from 0 to 20, top is 3 and the box covers
    // rows 3 to 15.
    const int box = 13, top = r.top + (r.bottom - r.top - box) / 2;
    RECT b{r.left, top, r.left + box, top + box};
    look::sunken(dc, b);
    look::fill(dc, RECT{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}, c.pressed ? look::kFace : look::kWindow);
    // Two diagonals of seven pixels make a cross. Both span columns b.left + 3 to b.left + 9, one
    // rightwards and one leftwards, and meet at i = 3 in the centre pixel, b.left + 6.
    if (c.check)
        for (int i = 0; i < box - 6; ++i) {
            SetPixel(dc, b.left + 3 + i, b.top + 3 + i, look::kBlack);
            SetPixel(dc, b.right - 4 - i, b.top + 3 + i, look::kBlack);
        }
    char text[256];
    int n = GetWindowText(h, text, sizeof text);
    RECT tr{b.right + 4, r.top, r.right, r.bottom};
    look::text(dc, c.font, text, n, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
               IsWindowEnabled(h) ? look::kBlack : look::kGrayText);
    if (c.focused) {
        // DT_CALCRECT draws nothing and only resizes calc to the text. It measures with the font
        // selected in dc, so the control's font has to be selected first and the old one put back
        // after.
        RECT calc = tr;
        HGDIOBJ old = SelectObject(dc, c.font);
        DrawText(dc, text, n, &calc, DT_CALCRECT | DT_SINGLELINE);
        if (old) SelectObject(dc, old);
        int th = calc.bottom - calc.top, y = r.top + (r.bottom - r.top - th) / 2;
        // The focus rectangle hugs the label, not the whole control, and is cut at r.right when
        // the label is wider than its room.
        look::focusRect(dc, RECT{tr.left - 1, y - 1, std::min<int>(calc.right + 1, r.right), y + th + 1});
    }
}

void drawGroupBox(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    char text[256];
    int n = GetWindowText(h, text, sizeof text);
    // The top edge runs through the middle of the title's line: a text height of 16 puts it 8
    // pixels below r.top.
    const int th = textHeight(h), y = r.top + th / 2;
    // An etched frame: a grey line with a white one beside it.
    look::frame(dc, RECT{r.left, y, r.right - 1, r.bottom - 1}, look::kShadow);
    // The white frame is the grey one moved a pixel right and down. Its bottom and right strips
    // start one pixel earlier to fill the corners that the shift leaves open.
    RECT light{r.left + 1, y + 1, r.right, r.bottom};
    look::fill(dc, RECT{light.left, light.top, light.right - 1, light.top + 1}, look::kHighlight);
    look::fill(dc, RECT{light.left, light.top, light.left + 1, light.bottom - 1}, look::kHighlight);
    look::fill(dc, RECT{light.left - 1, light.bottom - 1, light.right, light.bottom}, look::kHighlight);
    look::fill(dc, RECT{light.right - 1, light.top - 1, light.right, light.bottom}, look::kHighlight);
    if (n == 0) return;
    // The title breaks the top edge, as far in from either corner (the right one is a pixel in from
    // the box's edge), with a small gap each side; one longer than the edge is cut short of the
    // corner rather than run into it.
    const int inset = 6, gap = 2;
    // The max keeps the room from turning inside out in a narrow box: for a width of 10 from 0,
    // the right side would be 3, left of the 6 it starts at, so the room becomes empty instead.
    const RECT room{r.left + inset, r.top, std::max<int>(r.left + inset, r.right - 1 - inset), r.top + th};
    RECT calc = room;
    HGDIOBJ old = SelectObject(dc, c.font);
    DrawText(dc, text, n, &calc, DT_CALCRECT | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    // Face colour wipes out the edge behind the title. In a box from 0 to 100 the room is 6 to 93:
    // a title 40 wide clears 4 to 48, one 200 wide clears 4 to 95.
    look::fill(dc, RECT{room.left - gap, r.top, std::min(calc.right, room.right) + gap, r.top + th}, look::kFace);
    look::text(dc, c.font, text, n, room, DT_LEFT | DT_SINGLELINE, IsWindowEnabled(h) ? look::kBlack : look::kGrayText);
}

LRESULT onGetDlgCode(HWND h, DWORD type) {
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    if (isCheckBox(h)) return DLGC_BUTTON;
    return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT onSetCheck(HWND h, WPARAM check) {
    if (isCheckBox(h) && state(h).check != static_cast<int>(check)) {
        // Any nonzero value is stored as checked, so check stays 0 or 1. The parent isn't
        // notified.
        state(h).check = static_cast<int>(check) ? BST_CHECKED : BST_UNCHECKED;
        InvalidateRect(h, nullptr, TRUE);
    }
    return 0;
}

LRESULT onSetState(HWND h, WPARAM pressed) {
    if (state(h).pressed != (pressed != 0)) {
        state(h).pressed = pressed != 0;
        InvalidateRect(h, nullptr, TRUE);
    }
    return 0;
}

LRESULT onSetStyle(HWND h, WPARAM style, LPARAM redraw) {
    Window* w = window(h);
    DWORD old = w->style;
    // Only the type bits are replaced; the other style bits keep their values.
    w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK);
    if (redraw && old != w->style) InvalidateRect(h, nullptr, TRUE);
    return 0;
}

LRESULT onFocus(HWND h, bool gained) {
    Control& c = state(h);
    c.focused = gained;
    // Losing the focus abandons a press in progress: the space release that follows finds
    // spaceDown false and makes no click.
    if (!c.focused) c.pressed = c.spaceDown = false;
    InvalidateRect(h, nullptr, TRUE);
    if (Window* w = window(h)) dialogFocusChanged(w->parent);
    return 0;
}

LRESULT onButtonDown(HWND h, bool group) {
    if (group) return 0;
    SetFocus(h);
    // With the capture held, moves and the release reach this button even when the pointer has
    // left it.
    SetCapture(h);
    state(h).pressed = true;
    InvalidateRect(h, nullptr, TRUE);
    return 0;
}

LRESULT onMouseMove(HWND h, LPARAM at) {
    // Tracking lasts while it holds the mouse: a box opening above takes the mouse away.
    if (GetCapture() == h && state(h).pressed != inside(h, at)) {
        // Reached only when pressed and the pointer's position disagree, so flipping makes them
        // agree, and a repaint happens only when the pointer crosses the edge.
        state(h).pressed = !state(h).pressed;
        InvalidateRect(h, nullptr, TRUE);
    }
    return 0;
}

LRESULT onButtonUp(HWND h, LPARAM at) {
    Control& c = state(h);
    if (GetCapture() != h) return 0;
    ReleaseCapture();
    // Read before pressed is cleared on the next line. Letting go outside the button makes no
    // click.
    bool hit = c.pressed && inside(h, at);
    c.pressed = false;
    InvalidateRect(h, nullptr, TRUE);
    if (hit) click(h);
    return 0;
}

LRESULT onKeyDown(HWND h, WPARAM key, bool group) {
    if (key == VK_SPACE && !group) {
        // A mouse press sets pressed as well; spaceDown records that the key began this one, which
        // onKeyUp requires before it clicks.
        state(h).spaceDown = state(h).pressed = true;
        InvalidateRect(h, nullptr, TRUE);
    }
    return 0;
}

LRESULT onKeyUp(HWND h, WPARAM key) {
    if (key == VK_SPACE && state(h).spaceDown) {
        state(h).spaceDown = state(h).pressed = false;
        InvalidateRect(h, nullptr, TRUE);
        click(h);
    }
    return 0;
}

LRESULT onPaint(HWND h, bool group) {
    paint(h, [&](HDC dc, RECT r) {
        if (group) drawGroupBox(h, dc, r);
        else if (isCheckBox(h)) drawCheckBox(h, dc, r);
        else drawPushButton(h, dc, r);
    });
    return 0;
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    const DWORD type = buttonType(h);
    const bool group = type == BS_GROUPBOX;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE: return onGetDlgCode(h, type);
        case BM_GETCHECK: return isCheckBox(h) ? state(h).check : 0;
        case BM_SETCHECK: return onSetCheck(h, wParam);
        // The pressed flag sits above the check value: a checked box held down reads 1 | 4 = 5.
        case BM_GETSTATE: return (isCheckBox(h) ? state(h).check : 0) | (state(h).pressed ? 0x0004 : 0);
        case BM_SETSTATE: return onSetState(h, wParam);
        case BM_SETSTYLE: return onSetStyle(h, wParam, lParam);
        case BM_CLICK:
            // Clicks at once, without passing through the pressed look, the focus or the capture.
            if (!group && IsWindowEnabled(h)) click(h);
            return 0;
        case WM_NCHITTEST:
            return group ? HTTRANSPARENT : HTCLIENT;  // a frame round others takes none of their clicks
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return onFocus(h, msg == WM_SETFOCUS);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return onButtonDown(h, group);
        case WM_MOUSEMOVE: return onMouseMove(h, lParam);
        case WM_LBUTTONUP: return onButtonUp(h, lParam);
        case WM_KEYDOWN: return onKeyDown(h, wParam, group);
        case WM_KEYUP: return onKeyUp(h, wParam);
        case WM_PAINT: return onPaint(h, group);
        default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace platform::controls

namespace platform {

bool isPushButton(HWND h) {
    // The class is tested first because the same style bits mean other things in other window
    // classes.
    if (!isClass(h, WC_BUTTON)) return false;
    DWORD type = controls::buttonType(h);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace platform
