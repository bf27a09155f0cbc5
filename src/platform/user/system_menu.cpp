// The system menu of the windows whose frames the platform draws: a small popup of "Move" and
// "Close" under the box at the caption's left end, run by the keyboard and the mouse, and the
// move it offers. The popup never takes the activation; its window keeps the keyboard, and the
// mouse while the menu is up.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/user/look.h"
#include "platform/user/system_menu.h"
#include "platform/user/user.h"

namespace platform {
namespace {

constexpr char kMenuClass[] = "#32768";
constexpr int kMoveStep = 8;  // pixels an arrow key moves a window

struct Item {
    const char* text;  // '&' marks the mnemonic; null for a separator
    const char* keys;  // the shortcut shown at the right
    UINT command;
};
const Item kItems[] = {{"&Move", "", SC_MOVE}, {nullptr, "", 0}, {"&Close", "Alt+F4", SC_CLOSE}};
constexpr int kCount = static_cast<int>(sizeof kItems / sizeof kItems[0]);

// The open menu; there is one at a time, as its loop is modal.
struct Menu {
    HFONT font = nullptr;
    int cx = 0;            // average character width
    int row = 0, gap = 0;  // heights of an item and of a separator
    int selected = 0;
    RECT rect{};  // on the screen
} menu;

int heightOf(const Item& it) { return it.text ? menu.row : menu.gap; }

char mnemonicOf(const Item& it) {
    const char* amp = it.text ? std::strchr(it.text, '&') : nullptr;
    return amp ? static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1]))) : 0;
}

// The item under a point of the screen; -1 for none or a separator.
int itemAt(POINT p) {
    if (p.x < menu.rect.left || p.x >= menu.rect.right) return -1;
    int y = menu.rect.top + 1;
    for (int i = 0; i < kCount; ++i) {
        int h = heightOf(kItems[i]);
        if (p.y >= y && p.y < y + h) return kItems[i].text ? i : -1;
        y += h;
    }
    return -1;
}

bool within(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void paintMenu(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    look::fill(dc, r, look::kWindow);
    look::frame(dc, r, look::kBlack);
    int y = 1;
    for (int i = 0; i < kCount; ++i) {
        const Item& it = kItems[i];
        RECT row{1, y, r.right - 1, y + heightOf(it)};
        y = row.bottom;
        if (!it.text) {
            int mid = (row.top + row.bottom) / 2;
            look::fill(dc, RECT{row.left, mid, row.right, mid + 1}, look::kBlack);
            continue;
        }
        const bool selected = i == menu.selected;
        if (selected) look::fill(dc, row, look::kSelection);
        const COLORREF c = selected ? look::kHighlight : look::kBlack;
        RECT text{row.left + 2 * menu.cx, row.top, row.right - 2 * menu.cx, row.bottom};
        look::text(dc, menu.font, it.text, -1, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, c);
        look::text(dc, menu.font, it.keys, -1, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, c);
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK menuProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paintMenu(h); return 0;
        default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

void registerMenuClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = menuProc;
    wc.lpszClassName = kMenuClass;
    RegisterClass(&wc);
}

// The menu's size in the system font, under the box, kept on the screen.
void layOut(const RECT& box) {
    menu = Menu{};
    menu.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, menu.font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    menu.cx = std::max(1, tm.tmAveCharWidth);
    menu.row = tm.tmHeight + 3;
    menu.gap = menu.row / 2;
    int text = 0, keys = 0, height = 2;
    for (const Item& it : kItems) {
        height += heightOf(it);
        if (!it.text) continue;
        std::string shown;
        for (const char* s = it.text; *s; ++s)
            if (*s != '&') shown += *s;
        text = std::max(text, static_cast<int>(LOWORD(GetTextExtent(dc, shown.c_str(), -1))));
        keys = std::max(keys, static_cast<int>(LOWORD(GetTextExtent(dc, it.keys, -1))));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const int width = 2 + 4 * menu.cx + text + (keys ? 3 * menu.cx + keys : 0);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = std::max(0, std::min(static_cast<int>(box.left), sw - width));
    int y = box.bottom + 1;
    if (y + height > sh) y = std::max(0, static_cast<int>(box.top) - height);
    menu.rect = RECT{x, y, x + width, y + height};
}

void select(HWND popup, int item) {
    if (item < 0 || item == menu.selected) return;
    menu.selected = item;
    InvalidateRect(popup, nullptr, TRUE);
}

// The next item up or down, past the separators, wrapping round.
int stepped(int from, int by) {
    int i = from;
    do i = (i + by + kCount) % kCount;
    while (!kItems[i].text);
    return i;
}

// One message of the menu's loop; true when the menu is done, with the command chosen, if any.
bool menuInput(HWND popup, const MSG& m, const RECT& box, UINT& chosen) {
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (m.wParam) {
                case VK_UP: select(popup, stepped(menu.selected, -1)); return false;
                case VK_DOWN: select(popup, stepped(menu.selected, 1)); return false;
                case VK_RETURN: chosen = kItems[menu.selected].command; return true;
                case VK_ESCAPE: return true;
                default: TranslateMessage(&m); return false;
            }
        case WM_CHAR:
        case WM_SYSCHAR: {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(m.wParam)));
            for (const Item& it : kItems)
                if (c && mnemonicOf(it) == c) {
                    chosen = it.command;
                    return true;
                }
            return false;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: return false;
        case WM_MOUSEMOVE: select(popup, itemAt(m.pt)); return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // A press on the items chooses as it is let go; elsewhere it puts the menu away, and
            // the second press of a double click on the box closes the window.
            if (within(menu.rect, m.pt)) return false;
            if (m.message == WM_LBUTTONDBLCLK && within(box, m.pt)) chosen = SC_CLOSE;
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            int item = itemAt(m.pt);
            if (item < 0) return false;
            chosen = kItems[item].command;
            return true;
        }
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: return false;
        default: DispatchMessage(&m); return false;
    }
}

}  // namespace

UINT trackSystemMenu(HWND h, const RECT& box) {
    registerMenuClass();
    layOut(box);
    // Disabled, so that showing it leaves the activation where it is.
    HWND popup = CreateWindowEx(0, kMenuClass, "", WS_POPUP | WS_DISABLED, menu.rect.left, menu.rect.top,
                                menu.rect.right - menu.rect.left, menu.rect.bottom - menu.rect.top, h, nullptr,
                                nullptr, nullptr);
    if (!popup) return 0;
    ShowWindow(popup, SW_SHOWNORMAL);
    raise(window(popup));
    SetCapture(h);
    UINT chosen = 0;
    for (;;) {
        if (!IsWindow(h) || GetActiveWindow() != h) break;
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));  // for the loop outside
            break;
        }
        if (callMsgFilter(&m, MSGF_MENU)) continue;
        if (menuInput(popup, m, box, chosen)) break;
    }
    if (GetCapture() == h) ReleaseCapture();
    DestroyWindow(popup);
    return chosen;
}

void moveByUser(HWND h, POINT grab, bool dragging) {
    RECT start;
    GetWindowRect(h, &start);
    POINT from = grab;
    if (!dragging) {
        SetCursorPos(grab.x, grab.y);
        GetCursorPos(&from);  // held on the screen
    }
    POINT at = from;
    auto place = [&](POINT p) {
        at = p;
        MoveWindow(h, start.left + p.x - from.x, start.top + p.y - from.y, start.right - start.left,
                   start.bottom - start.top, FALSE);
    };
    SetCapture(h);
    for (bool done = false; !done;) {
        if (!IsWindow(h) || GetActiveWindow() != h) break;
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        switch (m.message) {
            case WM_MOUSEMOVE: place(m.pt); break;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_LBUTTONUP:
                // Where the move came from the menu, a click keeps the place; a drag ends as
                // the button is let go.
                if ((m.message == WM_LBUTTONUP) != dragging) break;
                place(m.pt);
                done = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                int dx = m.wParam == VK_LEFT ? -kMoveStep : m.wParam == VK_RIGHT ? kMoveStep : 0;
                int dy = m.wParam == VK_UP ? -kMoveStep : m.wParam == VK_DOWN ? kMoveStep : 0;
                if (dx || dy) {
                    // The pointer goes along, held on the screen.
                    SetCursorPos(at.x + dx, at.y + dy);
                    POINT p;
                    GetCursorPos(&p);
                    place(p);
                } else if (m.wParam == VK_RETURN) {
                    done = true;
                } else if (m.wParam == VK_ESCAPE) {
                    MoveWindow(h, start.left, start.top, start.right - start.left, start.bottom - start.top, FALSE);
                    if (!dragging) SetCursorPos(from.x, from.y);
                    done = true;
                }
                break;
            }
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
            case WM_MBUTTONDBLCLK: break;
            default: DispatchMessage(&m); break;
        }
    }
    if (IsWindow(h) && GetCapture() == h) ReleaseCapture();
}

}  // namespace platform
