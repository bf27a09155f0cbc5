// Single-line edits: a limit, the password style, a caret and a selection by keyboard and mouse,
// and EN_ notifications to the parent.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/look.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform::controls {
namespace {

const std::string& textOf(HWND h) { return window(h)->text; }

// A password edit keeps its text in one buffer, changed in place and zeroed before it is
// replaced or let go, so that what was typed does not linger in freed memory.
constexpr size_t kPasswordCapacity = 256;
bool isPassword(HWND h) { return (styleOf(h) & ES_PASSWORD) != 0; }
void wipeText(HWND h) {
    std::string& t = window(h)->text;
    if (!t.empty()) explicit_bzero(t.data(), t.size());
    t.clear();
}

// What the edit shows: its text, or one asterisk for each character of a password.
std::string shown(HWND h) {
    const std::string& t = textOf(h);
    return styleOf(h) & ES_PASSWORD ? std::string(t.size(), '*') : t;
}

// A password's asterisks are the font's own, drawn solid as the screen faces of the time drew
// them: smoothed, an asterisk this small is a few faint pixels. Null where the font has no record.
HFONT solidFont(HFONT font) {
    LOGFONT lf{};
    if (!font || !GetObject(font, sizeof lf, &lf)) return nullptr;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    return CreateFontIndirect(&lf);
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

void keepCaretVisible(HWND h) {
    Control& c = state(h);
    if (c.caret < c.first) c.first = c.caret;
    std::string s = shown(h);
    while (c.first < c.caret && textWidth(h, s, c.first, c.caret) > editWidth(h)) ++c.first;
}

int selStart(const Control& c) { return std::min(c.anchor, c.caret); }
int selEnd(const Control& c) { return std::max(c.anchor, c.caret); }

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
    if (s.empty() && a == b) return;
    const size_t size = t.size() - static_cast<size_t>(b - a) + s.size();
    if (static_cast<int>(size) > c.limit && !s.empty()) {
        notify(h, EN_MAXTEXT);
        return;
    }
    if (!(styleOf(h) & ES_AUTOHSCROLL) && !s.empty()) {
        std::string show = isPassword(h) ? std::string(size, '*') : t.substr(0, a) + s + t.substr(b);
        if (textWidth(h, show, 0, static_cast<int>(show.size())) > editWidth(h)) {
            notify(h, EN_MAXTEXT);
            return;
        }
    }
    if (isPassword(h) && size > t.capacity()) {
        // Outgrowing the buffer: a fresh one, and the old one zeroed.
        std::string grown;
        grown.reserve(std::max(size, kPasswordCapacity));
        grown.assign(t);
        wipeText(h);
        t.swap(grown);
    }
    t.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), s);
    c.anchor = c.caret = a + static_cast<int>(s.size());
    if (c.first > c.caret) c.first = c.caret;
    keepCaretVisible(h);
    InvalidateRect(h, nullptr, TRUE);
    notify(h, EN_CHANGE);
}

// The character boundary nearest to x in client coordinates.
int editHit(HWND h, int x) {
    Control& c = state(h);
    std::string s = shown(h);
    int at = editArea(h).left, n = static_cast<int>(s.size());
    if (x < at) return std::max(0, c.first - 1);
    for (int i = c.first; i < n; ++i) {
        int w = textWidth(h, s, i, i + 1);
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
    const int a = std::max(selStart(c), c.first), b = std::max(selEnd(c), c.first), n = static_cast<int>(s.size());
    const bool showSel = c.focused && a < b;
    const HFONT solid = isPassword(h) ? solidFont(c.font) : nullptr, font = solid ? solid : c.font;
    int x = area.left;
    // Before, inside and after the selection.
    const int cuts[4] = {c.first, showSel ? a : n, showSel ? b : n, n};
    for (int part = 0; part < 3; ++part) {
        int from = cuts[part], to = cuts[part + 1];
        if (to <= from) continue;
        int w = textWidth(h, s, from, to);
        RECT tr{x, y, std::min<int>(x + w, area.right), y + th};
        if (part == 1) look::fill(dc, tr, look::kSelection);
        look::text(dc, font, s.data() + from, to - from, RECT{x, y, area.right, y + th},
                   DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, part == 1 ? look::kWindow : ink);
        x += w;
    }
    if (solid) DeleteObject(solid);
    if (c.focused) {
        int cx = area.left + textWidth(h, s, c.first, c.caret);
        if (cx > area.left) --cx;  // the caret sits in the gap before the next character
        look::fill(dc, RECT{cx, y, cx + 1, y + th}, look::kBlack);
    }
}

LRESULT onCreate(HWND h) {
    state(h);
    if (isPassword(h)) window(h)->text.reserve(kPasswordCapacity);
    return 0;
}

LRESULT onDestroy(HWND h) {
    if (isPassword(h)) wipeText(h);
    return 0;
}

LRESULT onLimitText(HWND h, WPARAM limit) {
    state(h).limit = limit ? static_cast<int>(std::min<WPARAM>(limit, 0x7FFFFFFE)) : 0x7FFFFFFE;
    return 0;
}

LRESULT onSetSel(HWND h, WPARAM wParam, LPARAM lParam) {
    int n = static_cast<int>(textOf(h).size());
    int start = static_cast<int>(static_cast<intptr_t>(wParam)), end = static_cast<int>(lParam);
    if (start < 0) setSelection(h, state(h).caret, state(h).caret);
    else setSelection(h, start, end < 0 ? n : end);
    return 0;
}

LRESULT onSetText(HWND h, WPARAM wParam, LPARAM lParam) {
    if (isPassword(h)) {
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        std::string& t = window(h)->text;
        wipeText(h);
        if (std::strlen(text) > t.capacity()) t.reserve(std::strlen(text));
        t.assign(text);
    } else {
        DefWindowProc(h, WM_SETTEXT, wParam, lParam);
    }
    Control& c = state(h);
    c.anchor = c.caret = c.first = 0;
    InvalidateRect(h, nullptr, TRUE);
    notify(h, EN_CHANGE);
    return TRUE;
}

LRESULT onFocus(HWND h, bool gained) {
    state(h).focused = gained;
    InvalidateRect(h, nullptr, TRUE);
    if (Window* w = window(h)) dialogFocusChanged(w->parent);
    notify(h, gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT onChar(HWND h, WPARAM wParam) {
    unsigned char ch = static_cast<unsigned char>(wParam);
    if (ch == VK_BACK) {
        Control& c = state(h);
        if (c.anchor == c.caret && c.caret > 0) c.anchor = c.caret - 1;
        replaceSelection(h, "");
    } else if (ch >= 0x20) {
        replaceSelection(h, std::string(1, static_cast<char>(ch)));
    }
    return 0;
}

LRESULT onKeyDown(HWND h, WPARAM key, LPARAM keyData) {
    Control& c = state(h);
    const bool extend = shiftHeld(keyData);
    const int n = static_cast<int>(textOf(h).size());
    int caret = c.caret;
    switch (key) {
        case VK_LEFT: caret = extend || c.anchor == c.caret ? caret - 1 : selStart(c); break;
        case VK_RIGHT: caret = extend || c.anchor == c.caret ? caret + 1 : selEnd(c); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = n; break;
        case VK_DELETE:
            if (c.anchor == c.caret && c.caret < n) c.anchor = c.caret + 1;
            replaceSelection(h, "");
            return 0;
        default: return 0;
    }
    setSelection(h, extend ? c.anchor : caret, caret);
    return 0;
}

LRESULT onButtonDown(HWND h, LPARAM at) {
    if (GetFocus() != h) SetFocus(h);
    int hit = editHit(h, static_cast<SHORT>(LOWORD(at)));
    setSelection(h, GetKeyState(VK_SHIFT) < 0 ? state(h).anchor : hit, hit);
    SetCapture(h);
    return 0;
}

LRESULT onMouseMove(HWND h, LPARAM at) {
    if (GetCapture() == h) setSelection(h, state(h).anchor, editHit(h, static_cast<SHORT>(LOWORD(at))));
    return 0;
}

}  // namespace

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (common(h, msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_CREATE: return onCreate(h);
        case WM_DESTROY: return onDestroy(h);
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case EM_LIMITTEXT: return onLimitText(h, wParam);
        case EM_SETSEL: return onSetSel(h, wParam, lParam);
        case EM_GETSEL: return MAKELONG(selStart(state(h)), selEnd(state(h)));
        case WM_SETTEXT: return onSetText(h, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return onFocus(h, msg == WM_SETFOCUS);
        case WM_CHAR: return onChar(h, wParam);
        case WM_KEYDOWN: return onKeyDown(h, wParam, lParam);
        case WM_LBUTTONDOWN: return onButtonDown(h, lParam);
        case WM_LBUTTONDBLCLK:
            setSelection(h, 0, static_cast<int>(textOf(h).size()));
            return 0;
        case WM_MOUSEMOVE: return onMouseMove(h, lParam);
        case WM_LBUTTONUP:
            if (GetCapture() == h) ReleaseCapture();
            return 0;
        case WM_PAINT:
            paint(h, [&](HDC dc, RECT r) { drawEdit(h, dc, r); });
            return 0;
        default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace platform::controls
