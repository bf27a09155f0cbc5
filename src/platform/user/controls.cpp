// The dialog manager's controls: push buttons, check boxes, group boxes, edits, static text,
// icons and rectangles, and horizontal scroll bars. Each is a child window that draws itself and
// tells its parent what happened through WM_COMMAND or WM_HSCROLL.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform {
namespace {

// One record serves all four kinds of control, each window procedure using the fields of its own
// kind. A message goes first to common, then to the class's procedure, which changes the record,
// invalidates the window and tells the parent through notify or scroll; the drawing functions read
// the record when WM_PAINT comes. The record is made by the first call of state and erased at
// WM_NCDESTROY. A parent may destroy the control while it answers, so the record must not be used
// after such a call without a check.
struct Control {
    HFONT font = nullptr;
    // Buttons.
    int check = 0;
    // Whether the button is drawn pushed in. It follows the pointer during a press, so it can turn
    // false while the mouse is still held.
    bool pressed = false;
    // Set when the space bar went down in this button, so that a key-up whose key-down went to
    // another window does not click.
    bool spaceDown = false;
    // Edits: the selection runs from anchor to caret, the end that moves.
    int limit = 30000;
    // Anchor and caret are offsets from 0 to the length of the text; equal values mean that
    // nothing is selected.
    int anchor = 0;
    int caret = 0;
    int first = 0;  // first character shown
    bool focused = false;
    // Static icons.
    HICON icon = nullptr;
    // Scroll bars.
    int min = 0, max = 100, pos = 0;
    // A value of Part, or -1 when no part is held down.
    int part = -1;  // the part being pressed
    // The position under the dragged thumb. It stays apart from pos, which changes only through
    // SetScrollPos and SetScrollRange.
    int trackPos = 0;
    int grab = 0;  // where in the thumb the pointer took it
};

// A map keeps its references valid while other entries come and go, so a Control& may be held
// across calls that create or destroy other windows, but not across the end of its own.
std::map<HWND, Control>& controls() {
    static std::map<HWND, Control> c;
    return c;
}

// An unknown handle gets a fresh record with the default values, which is why WM_CREATE merely
// calls this. A call after WM_NCDESTROY would leave an entry that no later message erases.
Control& state(HWND h) { return controls()[h]; }

// SendMessage returns only when the parent has answered, so its handler runs in the middle of the
// caller and may change or destroy h. A control without a parent tells nobody.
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
// The coordinates are read as signed 16-bit numbers, since a captured mouse can be left of or
// above the control: 0xFFFB is -5, not 65531. The right and bottom edges lie outside.
bool inside(HWND h, LPARAM l) {
    RECT r = clientOf(h);
    int x = static_cast<SHORT>(LOWORD(l)), y = static_cast<SHORT>(HIWORD(l));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Messages every control answers alike; true when handled.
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
            // WM_NCDESTROY is the last message of a window, so no handler needs the record after
            // this.
            controls().erase(h);
            result = 0;
            return true;
        default:
            return false;
    }
}

// A paint with the control's device context, released after.
template <typename F>
void paint(HWND h, F draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) draw(dc, clientOf(h));
    // Runs even when there was no device context to draw with, so that every BeginPaint has its
    // EndPaint.
    EndPaint(h, &ps);
}

// Text width in the control's font.
int textWidth(HWND h, const std::string& s, int from, int to) {
    // An empty or reversed range has no width and needs no device context; the edit relies on this
    // when the caret stands at the first character shown.
    if (to <= from) return 0;
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, state(h).font);
    // GetTextExtent packs the width into the low word and the height into the high one.
    int w = LOWORD(GetTextExtent(dc, s.data() + from, to - from));
    // The control's font must not stay selected in a device context that is given back.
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

// ---- Buttons ----

DWORD buttonType(HWND h) { return styleOf(h) & BS_TYPEMASK; }
bool isCheckBox(HWND h) { return buttonType(h) == BS_CHECKBOX || buttonType(h) == BS_AUTOCHECKBOX; }

// Only the automatic check box flips its own mark, and does so before the parent is told, so that
// a handler that asks BM_GETCHECK gets the new value. A plain BS_CHECKBOX waits for its parent to
// send BM_SETCHECK.
void click(HWND h) {
    if (buttonType(h) == BS_AUTOCHECKBOX) {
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
        // The second ring lies inside the first, and the inner rectangle then shrinks by one pixel
        // a side, so the raised edge, the label and the focus mark all move in with it.
        look::frame(dc, in, look::kBlack);
        in = RECT{in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
    }
    look::raised(dc, in, c.pressed);
    char text[256];
    int n = GetWindowText(h, text, sizeof text);
    RECT tr = in;
    // The label moves one pixel right and down with the pressed face.
    if (c.pressed) tr = RECT{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
    look::text(dc, c.font, text, n, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
               enabled ? look::kBlack : look::kGrayText);
    if (c.focused) look::focusRect(dc, RECT{in.left + 3, in.top + 3, in.right - 3, in.bottom - 3});
}

void drawCheckBox(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    look::fill(dc, r, look::kFace);
    // The box is centred in the height: in a control 20 pixels high it starts (20 - 13) / 2 = 3
    // pixels down.
    const int box = 13, top = r.top + (r.bottom - r.top - box) / 2;
    RECT b{r.left, top, r.left + box, top + box};
    look::sunken(dc, b);
    look::fill(dc, RECT{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}, c.pressed ? look::kFace : look::kWindow);
    // The mark is a cross of two diagonals, seven pixels each. With i from 0 to 6 one runs from
    // left + 3 to left + 9 and the other back from left + 9 to left + 3; they meet at left + 6,
    // the middle of the box.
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
        // DT_CALCRECT only measures. The focus mark thus fits the label instead of the whole
        // control, and its right side is held within the control when the label is too long.
        RECT calc = tr;
        HGDIOBJ old = SelectObject(dc, c.font);
        DrawText(dc, text, n, &calc, DT_CALCRECT | DT_SINGLELINE);
        if (old) SelectObject(dc, old);
        int th = calc.bottom - calc.top, y = r.top + (r.bottom - r.top - th) / 2;
        look::focusRect(dc, RECT{tr.left - 1, y - 1, std::min<int>(calc.right + 1, r.right), y + th + 1});
    }
}

void drawGroupBox(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    char text[256];
    int n = GetWindowText(h, text, sizeof text);
    // The frame's top line runs through the middle of the caption: with text 16 pixels high it
    // lies 8 below the control's top.
    const int th = textHeight(h), y = r.top + th / 2;
    // An etched frame: a grey line with a white one beside it.
    look::frame(dc, RECT{r.left, y, r.right - 1, r.bottom - 1}, look::kShadow);
    RECT light{r.left + 1, y + 1, r.right, r.bottom};
    look::fill(dc, RECT{light.left, light.top, light.right - 1, light.top + 1}, look::kHighlight);
    look::fill(dc, RECT{light.left, light.top, light.left + 1, light.bottom - 1}, look::kHighlight);
    look::fill(dc, RECT{light.left - 1, light.bottom - 1, light.right, light.bottom}, look::kHighlight);
    look::fill(dc, RECT{light.right - 1, light.top - 1, light.right, light.bottom}, look::kHighlight);
    if (n == 0) return;
    RECT calc{r.left + 6, r.top, r.right - 2, r.top + th};
    HGDIOBJ old = SelectObject(dc, c.font);
    DrawText(dc, text, n, &calc, DT_CALCRECT | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    // Clears the frame behind the caption and two pixels to each side. It has to come after the
    // frame's lines and before the text.
    look::fill(dc, RECT{calc.left - 2, r.top, std::min<int>(calc.right + 2, r.right - 1), r.top + th}, look::kFace);
    look::text(dc, c.font, text, n, RECT{r.left + 6, r.top, r.right - 2, r.top + th}, DT_LEFT | DT_SINGLELINE,
               IsWindowEnabled(h) ? look::kBlack : look::kGrayText);
}

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    const DWORD type = buttonType(h);
    const bool group = type == BS_GROUPBOX;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE:
            if (group) return DLGC_STATIC;
            if (isCheckBox(h)) return DLGC_BUTTON;
            // Tells the dialog which push button is the default one at present. The answer comes
            // from the style, so it changes with BM_SETSTYLE.
            return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_GETCHECK: return isCheckBox(h) ? state(h).check : 0;
        case BM_SETCHECK:
            // Any value but zero is stored as BST_CHECKED. Unlike a click, this tells the parent
            // nothing, so a parent may set the mark from its BN_CLICKED handler without being
            // called again.
            if (isCheckBox(h) && state(h).check != static_cast<int>(wParam)) {
                state(h).check = static_cast<int>(wParam) ? BST_CHECKED : BST_UNCHECKED;
                InvalidateRect(h, nullptr, TRUE);
            }
            return 0;
        // The low bits carry the check mark and 0x0004 the pressed look: a checked box held down
        // answers 5.
        case BM_GETSTATE: return (isCheckBox(h) ? state(h).check : 0) | (state(h).pressed ? 0x0004 : 0);
        case BM_SETSTATE:
            if (state(h).pressed != (wParam != 0)) {
                state(h).pressed = wParam != 0;
                InvalidateRect(h, nullptr, TRUE);
            }
            return 0;
        case BM_SETSTYLE: {
            Window* w = window(h);
            DWORD old = w->style;
            // Only the type bits are exchanged; the other style bits stay. The type is read from
            // the style afresh at each message, so the new kind takes effect at once.
            w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            if (lParam && old != w->style) InvalidateRect(h, nullptr, TRUE);
            return 0;
        }
        case BM_CLICK:
            // Acts as a finished click without drawing a press. A disabled button and a group box
            // ignore it.
            if (!group && IsWindowEnabled(h)) click(h);
            return 0;
        case WM_NCHITTEST:
            return group ? HTTRANSPARENT : HTCLIENT;  // a frame round others takes none of their clicks
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            Control& c = state(h);
            c.focused = msg == WM_SETFOCUS;
            // Losing the focus drops a press by the space bar, so that the key-up, wherever it
            // goes, no longer clicks this button.
            if (!c.focused) c.pressed = c.spaceDown = false;
            InvalidateRect(h, nullptr, TRUE);
            if (Window* w = window(h)) dialogFocusChanged(w->parent);
            return 0;
        }
        // The classes ask for double clicks, so the second of two quick presses arrives as
        // WM_LBUTTONDBLCLK. It is taken as a plain press, else every other quick click would be
        // lost.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (group) return 0;
            SetFocus(h);
            // With the mouse captured, moves and the release reach the button even when the
            // pointer has left it.
            SetCapture(h);
            state(h).pressed = true;
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_MOUSEMOVE:
            // Tracking lasts while it holds the mouse: a box opening above takes the mouse away.
            if (GetCapture() == h && state(h).pressed != inside(h, lParam)) {
                // Dragging off the button lets it up and dragging back pushes it in again, so the
                // user can still call off the click.
                state(h).pressed = !state(h).pressed;
                InvalidateRect(h, nullptr, TRUE);
            }
            return 0;
        case WM_LBUTTONUP: {
            Control& c = state(h);
            if (GetCapture() != h) return 0;
            ReleaseCapture();
            // Settled before the press is cleared. The click itself comes last, since the parent
            // may destroy the button in answer and c would then refer to an erased record.
            bool hit = c.pressed && inside(h, lParam);
            c.pressed = false;
            InvalidateRect(h, nullptr, TRUE);
            if (hit) click(h);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !group) {
                // A held key repeats WM_KEYDOWN and merely sets the same flags again; the click
                // waits for the key-up.
                state(h).spaceDown = state(h).pressed = true;
                InvalidateRect(h, nullptr, TRUE);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && state(h).spaceDown) {
                state(h).spaceDown = state(h).pressed = false;
                InvalidateRect(h, nullptr, TRUE);
                click(h);
            }
            return 0;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) {
                if (group) drawGroupBox(h, dc, r);
                else if (isCheckBox(h)) drawCheckBox(h, dc, r);
                else drawPushButton(h, dc, r);
            });
            return 0;
        default:
            return DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Static controls ----

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    const DWORD type = styleOf(h) & SS_TYPEMASK;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            // The caller gets the former icon back. Neither icon is destroyed here, so both remain
            // the caller's concern.
            HICON old = state(h).icon;
            state(h).icon = reinterpret_cast<HICON>(wParam);
            InvalidateRect(h, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON: return reinterpret_cast<LRESULT>(state(h).icon);
        case WM_SETTEXT:
            // The default procedure stores the text; the repaint has to be asked for afterwards so
            // that it shows the new one.
            DefWindowProc(h, msg, wParam, lParam);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) {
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
                int n = GetWindowText(h, text, sizeof text);
                // Text wraps at words. With SS_NOPREFIX an ampersand is drawn as it stands instead
                // of underlining the character after it.
                UINT format = DT_WORDBREAK | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT) |
                              (styleOf(h) & SS_NOPREFIX ? DT_NOPREFIX : 0);
                look::text(dc, state(h).font, text, n, r, format, IsWindowEnabled(h) ? look::kBlack : look::kGrayText);
            });
            return 0;
        default:
            return DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Edits ----

const std::string& textOf(HWND h) { return window(h)->text; }

// A password edit keeps its text in one buffer, changed in place and zeroed before it is
// replaced or let go, so that what was typed does not linger in freed memory.
constexpr size_t kPasswordCapacity = 256;
bool isPassword(HWND h) { return (styleOf(h) & ES_PASSWORD) != 0; }
void wipeText(HWND h) {
    std::string& t = window(h)->text;
    // Unlike memset, explicit_bzero is not dropped as a useless write. The clear that follows sets
    // the length to zero but keeps the buffer for the next text.
    if (!t.empty()) explicit_bzero(t.data(), t.size());
    t.clear();
}

// What the edit shows: its text, or one asterisk for each character of a password.
std::string shown(HWND h) {
    // The asterisks number as many as the characters, so offsets for caret, selection and first
    // character hold for both strings.
    const std::string& t = textOf(h);
    return styleOf(h) & ES_PASSWORD ? std::string(t.size(), '*') : t;
}

// The edit draws the inner ring of its sunken edge and the dialog the outer one round it, so
// that the text has all but two pixels of the width (a narrow field of 13 units holds three
// digits, as it did on the screens of the time).
RECT editArea(HWND h) {
    RECT r = clientOf(h);
    return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}
int editWidth(HWND h) {
    RECT a = editArea(h);
    return a.right - a.left;
}

// Scrolls no further than needed. With 30 pixels of room, characters of 8, first at 0 and the
// caret at 5, the text before the caret takes 40, then 32, then 24 pixels, so first stops at 2. A
// caret left of first pulls first back to itself.
void keepCaretVisible(HWND h) {
    Control& c = state(h);
    if (c.caret < c.first) c.first = c.caret;
    std::string s = shown(h);
    while (c.first < c.caret && textWidth(h, s, c.first, c.caret) > editWidth(h)) ++c.first;
}

int selStart(const Control& c) { return std::min(c.anchor, c.caret); }
int selEnd(const Control& c) { return std::max(c.anchor, c.caret); }

// Both ends are clamped to the text, so callers may pass one step too far: Left at the start asks
// for -1 and gets 0.
void setSelection(HWND h, int anchor, int caret) {
    Control& c = state(h);
    int n = static_cast<int>(textOf(h).size());
    c.anchor = std::clamp(anchor, 0, n);
    c.caret = std::clamp(caret, 0, n);
    keepCaretVisible(h);
    InvalidateRect(h, nullptr, TRUE);
}

// Replaces the selection with s, within the limit and, without horizontal scrolling, the width.
void replaceSelection(HWND h, const std::string& s) {
    Control& c = state(h);
    std::string& t = window(h)->text;
    const int a = selStart(c), b = selEnd(c);
    // Backspace at the start and Delete at the end come here with nothing selected and nothing to
    // insert; no EN_CHANGE is sent for them.
    if (s.empty() && a == b) return;
    // The length after the change: 5 characters with 2 selected and 1 typed give 4.
    const size_t size = t.size() - static_cast<size_t>(b - a) + s.size();
    // Removing text is allowed even when the text is over the limit, as it can be after
    // WM_SETTEXT, which does not check it.
    if (static_cast<int>(size) > c.limit && !s.empty()) {
        notify(h, EN_MAXTEXT);
        return;
    }
    if (!(styleOf(h) & ES_AUTOHSCROLL) && !s.empty()) {
        // A password is measured by its asterisks, which also avoids a temporary copy of what was
        // typed.
        std::string show = isPassword(h) ? std::string(size, '*') : t.substr(0, a) + s + t.substr(b);
        if (textWidth(h, show, 0, static_cast<int>(show.size())) > editWidth(h)) {
            notify(h, EN_MAXTEXT);
            return;
        }
    }
    if (isPassword(h) && size > t.capacity()) {
        // Outgrowing the buffer: a fresh one, and the old one zeroed.
        std::string grown;
        // Room is reserved before the copy, so that the characters are written to one buffer only.
        // The copy must precede the wipe, and after the swap grown frees a buffer that is already
        // zeroed.
        grown.reserve(std::max(size, kPasswordCapacity));
        grown.assign(t);
        wipeText(h);
        t.swap(grown);
    }
    t.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), s);
    // The caret ends behind the inserted text with nothing selected: one character put at offset 2
    // leaves it at 3.
    c.anchor = c.caret = a + static_cast<int>(s.size());
    if (c.first > c.caret) c.first = c.caret;
    keepCaretVisible(h);
    InvalidateRect(h, nullptr, TRUE);
    // Sent last, when text, caret and scrolling agree, since the parent may read or replace the
    // text in its handler.
    notify(h, EN_CHANGE);
}

// The character boundary nearest to x in client coordinates.
int editHit(HWND h, int x) {
    Control& c = state(h);
    std::string s = shown(h);
    int at = editArea(h).left, n = static_cast<int>(s.size());
    // Left of the text the answer is one character before the first shown, so each mouse move out
    // there scrolls a drag back by one.
    if (x < at) return std::max(0, c.first - 1);
    for (int i = c.first; i < n; ++i) {
        int w = textWidth(h, s, i, i + 1);
        // The left half of a character means the boundary before it, the right half the one after.
        // For a character 8 wide starting at 1, x = 4 gives i, while x = 5 goes on to the next.
        if (x < at + w / 2) return i;
        at += w;
    }
    return n;
}

void drawEdit(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    look::fill(dc, r, look::kWindow);
    look::innerSunken(dc, r);
    const std::string s = shown(h);
    const RECT area = editArea(h);
    const int th = textHeight(h), y = area.top + std::max(0, (area.bottom - area.top - th) / 2);
    const COLORREF ink = IsWindowEnabled(h) ? look::kBlack : look::kGrayText;
    // Both ends are raised to the first character shown, so that a selection partly scrolled out
    // on the left is drawn from the edge.
    const int a = std::max(selStart(c), c.first), b = std::max(selEnd(c), c.first), n = static_cast<int>(s.size());
    const bool showSel = c.focused && a < b;
    int x = area.left;
    // Before, inside and after the selection.
    const int cuts[4] = {c.first, showSel ? a : n, showSel ? b : n, n};
    for (int part = 0; part < 3; ++part) {
        int from = cuts[part], to = cuts[part + 1];
        if (to <= from) continue;
        int w = textWidth(h, s, from, to);
        // The selection's colour stops at the inner edge, though the run of text may be wider than
        // the room left.
        RECT tr{x, y, std::min<int>(x + w, area.right), y + th};
        if (part == 1) look::fill(dc, tr, look::kSelection);
        look::text(dc, c.font, s.data() + from, to - from, RECT{x, y, area.right, y + th},
                   DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, part == 1 ? look::kWindow : ink);
        x += w;
    }
    if (c.focused) {
        int cx = area.left + textWidth(h, s, c.first, c.caret);
        if (cx > area.left) --cx;  // the caret sits in the gap before the next character
        look::fill(dc, RECT{cx, y, cx + 1, y + th}, look::kBlack);
    }
}

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_CREATE:
            state(h);
            // Reserved before anything is typed, so that a password of usual length stays in one
            // buffer.
            if (isPassword(h)) window(h)->text.reserve(kPasswordCapacity);
            return 0;
        case WM_DESTROY:
            // Done at WM_DESTROY, while the window and its text still exist.
            if (isPassword(h)) wipeText(h);
            return 0;
        // Asks the dialog to leave arrow keys and characters to the edit, and says that it
        // understands EM_SETSEL.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Zero lifts the limit to the largest value used here, which still fits an int; greater
        // values are cut to it.
        case EM_LIMITTEXT: state(h).limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return 0;
        case EM_SETSEL: {
            int n = static_cast<int>(textOf(h).size());
            int start = static_cast<int>(static_cast<intptr_t>(wParam)), end = static_cast<int>(lParam);
            // A negative start drops the selection and leaves the caret where it is. A negative
            // end means the end of the text, so 0 and -1 select everything.
            if (start < 0) setSelection(h, state(h).caret, state(h).caret);
            else setSelection(h, start, end < 0 ? n : end);
            return 0;
        }
        case EM_GETSEL: return MAKELONG(selStart(state(h)), selEnd(state(h)));
        case WM_SETTEXT: {
            if (isPassword(h)) {
                const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                std::string& t = window(h)->text;
                // The old password is zeroed before its buffer can be replaced by a larger one.
                // The new text must therefore not point into the edit's own text, which is gone by
                // now.
                wipeText(h);
                if (std::strlen(text) > t.capacity()) t.reserve(std::strlen(text));
                t.assign(text);
            } else {
                DefWindowProc(h, msg, wParam, lParam);
            }
            Control& c = state(h);
            c.anchor = c.caret = c.first = 0;
            InvalidateRect(h, nullptr, TRUE);
            // Sent for text set by the program too, so a parent that sets the text on every
            // EN_CHANGE would call itself without end.
            notify(h, EN_CHANGE);
            return TRUE;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            state(h).focused = msg == WM_SETFOCUS;
            InvalidateRect(h, nullptr, TRUE);
            if (Window* w = window(h)) dialogFocusChanged(w->parent);
            notify(h, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_CHAR: {
            unsigned char ch = static_cast<unsigned char>(wParam);
            if (ch == VK_BACK) {
                Control& c = state(h);
                // With nothing selected, Backspace first selects the character before the caret:
                // caret 3 moves the anchor to 2, and the removal takes the character at offset 2.
                if (c.anchor == c.caret && c.caret > 0) c.anchor = c.caret - 1;
                replaceSelection(h, "");
            } else if (ch >= 0x20) {
                replaceSelection(h, std::string(1, static_cast<char>(ch)));
            }
            return 0;
        }
        case WM_KEYDOWN: {
            Control& c = state(h);
            const bool extend = shiftHeld(lParam);
            const int n = static_cast<int>(textOf(h).size());
            int caret = c.caret;
            switch (wParam) {
                // Without Shift, an arrow first gives up a selection by going to its edge: from 2
                // to 5, Left leaves the caret at 2 and Right at 5. Otherwise it moves one
                // character.
                case VK_LEFT: caret = extend || c.anchor == c.caret ? caret - 1 : selStart(c); break;
                case VK_RIGHT: caret = extend || c.anchor == c.caret ? caret + 1 : selEnd(c); break;
                case VK_HOME: caret = 0; break;
                case VK_END: caret = n; break;
                case VK_DELETE:
                    // Selects the character after the caret, as Backspace does with the one
                    // before, and leaves the removal to replaceSelection.
                    if (c.anchor == c.caret && c.caret < n) c.anchor = c.caret + 1;
                    replaceSelection(h, "");
                    return 0;
                default: return 0;
            }
            // With Shift the anchor stays and the selection grows or shrinks; without it both ends
            // meet at the new caret.
            setSelection(h, extend ? c.anchor : caret, caret);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            if (GetFocus() != h) SetFocus(h);
            int at = editHit(h, static_cast<SHORT>(LOWORD(lParam)));
            // A click with Shift held keeps the anchor and extends the selection to the pointer.
            // The drag that may follow moves only the caret.
            setSelection(h, GetKeyState(VK_SHIFT) < 0 ? state(h).anchor : at, at);
            SetCapture(h);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            setSelection(h, 0, static_cast<int>(textOf(h).size()));
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == h) setSelection(h, state(h).anchor, editHit(h, static_cast<SHORT>(LOWORD(lParam))));
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == h) ReleaseCapture();
            return 0;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) { drawEdit(h, dc, r); });
            return 0;
        default:
            return DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Scroll bars ----

enum Part { kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// Pixels in the client area, counted from its left edge. The thumb moves between trackLeft and
// trackRight - thumb.
struct BarGeometry {
    int arrow;      // width of each arrow box
    int thumb;      // width of the thumb
    int thumbLeft;  // left edge of the thumb
    int trackLeft, trackRight;
};

// pos is a parameter because a dragged thumb is drawn at trackPos. A bar of 200 by 16 has arrows
// and thumb of 16, a track from 16 to 184 and 152 pixels of room; in a range of 0 to 100, position
// 50 puts the thumb at 16 + 76 = 92.
BarGeometry geometry(HWND h, int pos) {
    Control& c = state(h);
    RECT r = clientOf(h);
    int w = r.right - r.left, ht = r.bottom - r.top;
    BarGeometry g;
    // Square arrows, unless the bar is narrower than two of them: at 20 by 16 each gets 10 and no
    // track is left.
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
    // Tested after the arrows, which therefore answer even when the range is empty; the track then
    // has no thumb and no page areas.
    if (state(h).max <= state(h).min) return -1;
    if (x < g.thumbLeft) return kPageUp;
    if (x >= g.thumbLeft + g.thumb) return kPageDown;
    return kThumb;
}

// Only reports the wish to scroll. The bar's pos stays as it is until the parent answers with
// SetScrollPos.
void scroll(HWND h, int code, int pos = 0) {
    Window* w = window(h);
    if (!w || !w->parent) return;
    // The position travels in the high word, so only 16 bits of it arrive. The cast to DWORD keeps
    // a negative one from spreading its sign into the upper half of a 64-bit WPARAM.
    SendMessage(w->parent, WM_HSCROLL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(code, pos))),
                reinterpret_cast<LPARAM>(h));
}

// The reverse of geometry, rounded to the nearest position: with 152 pixels of room and a span of
// 100, an offset of 77 gives (7700 + 76) / 152 = 51. The clamp keeps the result in the range when
// the pointer leaves the bar.
int trackPosAt(HWND h, int x) {
    Control& c = state(h);
    BarGeometry g = geometry(h, c.min);
    // At least 1, since it is divided by below and a narrow bar has no room at all.
    int room = std::max(1, g.trackRight - g.trackLeft - g.thumb);
    int span = c.max - c.min;
    int offset = std::clamp(x - c.grab - g.trackLeft, 0, room);
    return c.min + (offset * span + room / 2) / room;
}

void drawScrollBar(HWND h, HDC dc, RECT r) {
    Control& c = state(h);
    const bool enabled = IsWindowEnabled(h) && c.max > c.min;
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
    // A disabled bar or one with an empty range shows its track and arrows but no thumb.
    if (!enabled) return;
    RECT thumb{g.thumbLeft, r.top, g.thumbLeft + g.thumb, r.bottom};
    look::frame(dc, thumb, look::kBlack);
    RECT in{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1};
    look::fill(dc, in, look::kFace);
    look::raised(dc, in, false);
    if (c.focused) look::focusRect(dc, RECT{in.left + 2, in.top + 2, in.right - 2, in.bottom - 2});
}

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_CREATE: state(h); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            state(h).focused = msg == WM_SETFOCUS;
            InvalidateRect(h, nullptr, TRUE);
            if (Window* w = window(h)) dialogFocusChanged(w->parent);
            return 0;
        case WM_KEYDOWN: {
            static const std::pair<WPARAM, int> keys[] = {{VK_LEFT, SB_LINEUP},   {VK_UP, SB_LINEUP},
                                                          {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
                                                          {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN},
                                                          {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
            for (auto [vk, code] : keys)
                if (vk == wParam) scroll(h, code);
            return 0;
        }
        case WM_KEYUP:
            // Closes the scrolling that the key-down began: a held key sends its code many times
            // but this end only once, on release.
            if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
                wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
                scroll(h, SB_ENDSCROLL);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Only a bar that is a tab stop takes the focus on a click; another leaves it where it
            // was.
            if ((styleOf(h) & WS_TABSTOP) && GetFocus() != h) SetFocus(h);
            int x = static_cast<SHORT>(LOWORD(lParam));
            Control& c = state(h);
            c.part = barHit(h, x);
            if (c.part < 0) return 0;
            SetCapture(h);
            InvalidateRect(h, nullptr, TRUE);
            // Indexed by Part, so the order must match that enumeration. The thumb's place is not
            // read, as its press is handled apart.
            static const int codes[] = {SB_LINEUP, SB_PAGEUP, -1, SB_PAGEDOWN, SB_LINEDOWN};
            if (c.part == kThumb) {
                // Remembers how far into the thumb the press fell, so that the thumb does not jump
                // under the pointer: x = 100 on a thumb at 92 gives 8.
                c.grab = x - geometry(h, c.pos).thumbLeft;
                c.trackPos = c.pos;
            } else {
                scroll(h, codes[c.part]);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            Control& c = state(h);
            if (c.part != kThumb || GetCapture() != h) return 0;
            int p = trackPosAt(h, static_cast<SHORT>(LOWORD(lParam)));
            // Several pixels can stand for one position; the parent hears only of a real change.
            if (p != c.trackPos) {
                c.trackPos = p;
                InvalidateRect(h, nullptr, TRUE);
                scroll(h, SB_THUMBTRACK, p);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            Control& c = state(h);
            if (c.part < 0) return 0;
            int part = c.part;
            // Cleared before the parent is told, so that a repaint draws the thumb at pos again. A
            // parent that wants it to stay where it was dropped has to set that position.
            c.part = -1;
            InvalidateRect(h, nullptr, TRUE);
            // A press whose mouse a box above took away ends with nothing told.
            if (GetCapture() != h) return 0;
            ReleaseCapture();
            if (part == kThumb) scroll(h, SB_THUMBPOSITION, c.trackPos);
            // The parent may have destroyed the bar while answering the message before.
            if (IsWindow(h)) scroll(h, SB_ENDSCROLL);
            return 0;
        }
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) { drawScrollBar(h, dc, r); });
            return 0;
        default:
            return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace

void registerControlClasses() {
    // The classes are registered once for the process; later calls do nothing.
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, WNDPROC> classes[] = {
        {WC_BUTTON, buttonProc}, {WC_EDIT, editProc}, {WC_STATIC, staticProc}, {WC_SCROLLBAR, scrollBarProc}};
    for (auto [name, proc] : classes) {
        WNDCLASS wc{};
        // Without this style the second press of a double click would come as a plain
        // WM_LBUTTONDOWN, and the edit could not select its whole text by it.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

// Class names compare without regard to case; a null name matches nothing.
bool isClassName(const char* a, const char* b) { return a && b && lstrcmpi(a, b) == 0; }

bool isClass(HWND h, const char* name) {
    Window* w = window(h);
    return w && w->cls && isClassName(w->cls->name.c_str(), name);
}

bool isPushButton(HWND h) {
    if (!isClass(h, WC_BUTTON)) return false;
    DWORD type = buttonType(h);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace platform

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return 0;
    platform::Control& c = platform::state(h);
    int old = c.pos;
    // Out-of-range positions are moved to the nearest end. clamp needs its lower bound not above
    // the upper one, which the max ensures.
    c.pos = std::clamp(pos, c.min, std::max(c.min, c.max));
    if (redraw) InvalidateRect(h, nullptr, TRUE);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return 0;
    return platform::state(h).pos;
}

void SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
    if (bar != SB_CTL || !platform::isClass(h, WC_SCROLLBAR)) return;
    platform::Control& c = platform::state(h);
    c.min = minPos;
    // A reversed range shrinks to its lower end: 10 and 5 give 10 to 10, which is empty and so
    // shows no thumb.
    c.max = std::max(minPos, maxPos);
    // The position is pulled into the new range without telling the parent.
    c.pos = std::clamp(c.pos, c.min, c.max);
    if (redraw) InvalidateRect(h, nullptr, TRUE);
}
