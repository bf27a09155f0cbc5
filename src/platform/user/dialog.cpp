// Modal dialogs from templates among the program's resources: their state, font and units, their
// window class and default procedure, and the modal loop.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/look.h"
#include "platform/user/system_menu.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform::dialogs {
namespace {

constexpr char kDialogClass[] = "#32770";

std::map<HWND, std::unique_ptr<Dialog>>& all() {
    static std::map<HWND, std::unique_ptr<Dialog>> d;
    return d;
}

}  // namespace

Dialog* dialogOf(HWND h) {
    auto it = all().find(h);
    return it != all().end() && window(h) ? it->second.get() : nullptr;
}

bool isControlOf(HWND dlg, HWND h) {
    Window* w = window(h);
    return w && w->parent == dlg;
}

std::vector<HWND> controlsOf(HWND dlg) {
    Window* w = window(dlg);
    return w ? w->children : std::vector<HWND>{};
}

WPARAM command(int id, UINT code) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(id, code))); }

HFONT makeFont(LPCSTR face, int points) {
    LOGFONT lf{};
    lf.lfHeight = -((std::max(points, 1) * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face ? face : "");
    return CreateFontIndirect(&lf);
}

void baseUnits(HFONT font, int& cx, int& cy) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = LOWORD(GetTextExtent(dc, letters, 52));
    cx = std::max(1, (width / 26 + 1) / 2);
    cy = std::max(1, tm.tmHeight);
    SelectObject(dc, old);
    DeleteDC(dc);
}

namespace {

int pxX(const Dialog& d, int units) { return (units * d.cxChar + 2) / 4; }
int pxY(const Dialog& d, int units) { return (units * d.cyChar + 4) / 8; }

void setDefId(HWND h, Dialog& d, int id) {
    d.defId = id;
    dialogFocusChanged(h);
}

LRESULT onNcActivate(HWND h, Dialog& d, bool active) {
    d.active = active;
    if (d.caption) {
        RECT bar{0, 0, window(h)->rect.right - window(h)->rect.left, d.border + d.caption};
        InvalidateRect(h, &bar, TRUE);
    }
    return TRUE;
}

LRESULT onActivate(HWND h, Dialog& d, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        if (isControlOf(h, GetFocus())) d.lastFocus = GetFocus();
    }
    return 0;
}

// The dialog passes the keyboard on to the control that had it, else the first tab stop.
LRESULT onSetFocus(HWND h, Dialog& d) {
    HWND to = isControlOf(h, d.lastFocus) && IsWindowEnabled(d.lastFocus) ? d.lastFocus
                                                                          : nextTabStop(h, nullptr, false);
    if (to) focusControl(to);
    return 0;
}

LRESULT onNextDlgCtl(HWND h, WPARAM wParam, LPARAM lParam) {
    HWND to = lParam ? reinterpret_cast<HWND>(wParam) : nextTabStop(h, GetFocus(), wParam != 0);
    if (isControlOf(h, to)) focusControl(to);
    return 0;
}

// A press on the caption the dialog draws: on its box it opens the system menu, or closes the
// dialog when it is a double click; elsewhere on the bar it drags the dialog.
RECT onScreen(HWND h, RECT r) {
    RECT w;
    GetWindowRect(h, &w);
    return RECT{r.left + w.left, r.top + w.top, r.right + w.left, r.bottom + w.top};
}

// A press on the caption the dialog draws: on its box it opens the system menu, or closes the
// dialog when it is a double click; elsewhere on the bar it drags the dialog from where it was
// pressed (the command's lParam: the screen point).
LRESULT onButtonDown(HWND h, Dialog& d, UINT msg, LPARAM at) {
    POINT p{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    auto within = [p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    const RECT s = onScreen(h, RECT{p.x, p.y, p.x, p.y});
    if (within(systemMenuBox(h, d)))
        SendMessage(h, WM_SYSCOMMAND, msg == WM_LBUTTONDBLCLK ? SC_CLOSE : SC_MOUSEMENU, MAKELONG(s.left, s.top));
    else if (within(captionBar(h, d)))
        SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELONG(s.left, s.top));
    return 0;
}

LRESULT onSysCommand(HWND h, Dialog& d, WPARAM wParam, LPARAM lParam) {
    const RECT box = systemMenuBox(h, d);
    switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(h, WM_CLOSE, 0, 0); break;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            if (box.right > box.left && ((wParam & 0xFFF0) == SC_MOUSEMENU || lParam == ' '))
                if (UINT chosen = trackSystemMenu(h, onScreen(h, box))) SendMessage(h, WM_SYSCOMMAND, chosen, 0);
            break;
        case SC_MOVE: {
            if (!d.caption) break;
            const bool dragging = (wParam & 0x000F) == HTCAPTION;
            // From the menu the pointer takes the caption's middle.
            RECT bar = onScreen(h, captionBar(h, d));
            POINT grab = dragging ? POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}
                                  : POINT{static_cast<SHORT>((bar.left + bar.right) / 2),
                                          static_cast<SHORT>((bar.top + bar.bottom) / 2)};
            moveByUser(h, grab, dragging);
            break;
        }
        default: break;
    }
    return 0;
}

LRESULT onNcDestroy(HWND h, Dialog& d) {
    if (d.font) DeleteObject(d.font);
    all().erase(h);
    return 0;
}

// What a dialog does with what its procedure left alone.
LRESULT defDialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Dialog* d = dialogOf(h);
    if (!d) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paintDialog(h, *d); return 0;
        case WM_NCACTIVATE: return onNcActivate(h, *d, wParam != 0);
        case WM_ACTIVATE: return onActivate(h, *d, wParam);
        case WM_SETFOCUS: return onSetFocus(h, *d);
        case WM_CLOSE:
            SendMessage(h, WM_COMMAND, command(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
            return 0;
        case WM_SYSCOMMAND: return onSysCommand(h, *d, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return onButtonDown(h, *d, msg, lParam);
        case WM_COMMAND:
            // A procedure that leaves Cancel alone still lets its dialog be closed.
            if (LOWORD(wParam) == IDCANCEL && !d->ended) EndDialog(h, IDCANCEL);
            return 0;
        case DM_GETDEFID: return MAKELONG(d->defId, DC_HASDEFID);
        case DM_SETDEFID: setDefId(h, *d, static_cast<int>(wParam)); return TRUE;
        case WM_NEXTDLGCTL: return onNextDlgCtl(h, wParam, lParam);
        case WM_NCDESTROY: return onNcDestroy(h, *d);
        default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

LRESULT CALLBACK dialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Dialog* d = dialogOf(h);
    if (d && d->proc && msg != WM_NCDESTROY) {
        BOOL handled = d->proc(h, msg, wParam, lParam);
        if (msg == WM_INITDIALOG) return handled;
        if (handled) return 0;  // a handled WM_NCACTIVATE thus keeps the activation
    }
    return defDialogProc(h, msg, wParam, lParam);
}

void registerDialogClass() {
    static bool done = false;
    if (done) return;
    done = true;
    registerControlClasses();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;  // for the system menu's box
    wc.lpfnWndProc = dialogProc;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

HWND createDialog(const DLGTEMPLATE& t, HWND owner, HINSTANCE instance) {
    registerDialogClass();
    auto d = std::make_unique<Dialog>();
    d->font = makeFont(t.lpszFont, t.nPointSize);
    baseUnits(d->font, d->cxChar, d->cyChar);
    // Where the desktop frames and titles the window, the dialog is its face alone.
    if (display().framesWindows()) {
        if (t.style & (DS_MODALFRAME | WS_DLGFRAME)) d->border = 4;
        else if (t.style & WS_BORDER) d->border = 1;
        if ((t.style & WS_CAPTION) == WS_CAPTION) d->caption = d->cyChar + 6;
    }
    const int width = pxX(*d, t.cx) + 2 * d->border, height = pxY(*d, t.cy) + 2 * d->border + d->caption;
    // A dialog with an owner sits at the template's place from the owner's corner; one of its own is
    // centred on the screen, which is the primary monitor at any scale.
    RECT origin{0, 0, 0, 0};
    if (owner) GetWindowRect(owner, &origin);
    int x = owner ? origin.left + pxX(*d, t.x) : (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = owner ? origin.top + pxY(*d, t.y) : (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // The whole dialog stays on the screen.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
    HWND h = CreateWindowEx(0, kDialogClass, t.lpszCaption, (t.style | WS_POPUP) & ~WS_VISIBLE, x, y, width, height,
                            owner, nullptr, instance, nullptr);
    if (!h) {
        DeleteObject(d->font);
        return nullptr;
    }
    Dialog& dlg = *d;
    all()[h] = std::move(d);
    for (int i = 0; i < t.cdit; ++i) {
        const DLGITEMTEMPLATE& it = t.items[i];
        int cx = pxX(dlg, it.cx), cy = pxY(dlg, it.cy);
        bool icon = isClassName(it.lpszClass, WC_STATIC) && (it.style & SS_TYPEMASK) == SS_ICON;
        if (icon) cx = cy = look::kIconSize;  // an icon's control takes the icon's size
        HWND c = CreateWindowEx(0, it.lpszClass, it.lpszText, it.style | WS_CHILD | WS_VISIBLE,
                                dlg.border + pxX(dlg, it.x), dlg.border + dlg.caption + pxY(dlg, it.y), cx, cy, h,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(it.id)), instance, nullptr);
        if (!c) continue;
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(dlg.font), FALSE);
        if (isClass(c, WC_BUTTON) && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) dlg.defId = it.id;
    }
    return h;
}

}  // namespace

int runDialog(const DLGTEMPLATE& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init, int filter,
              int unanswered) {
    ensureStarted();
    Window* o = window(owner);
    HWND top = o ? topLevelOf(o)->handle : nullptr;
    HWND h = createDialog(t, top, instance);
    if (!h) return -1;
    const bool disabled = top && IsWindowEnabled(top);
    if (disabled) EnableWindow(top, FALSE);
    dialogOf(h)->proc = proc;
    HWND first = nextTabStop(h, nullptr, false);
    if (SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && first && IsWindow(first))
        focusControl(first);
    if (dialogOf(h) && !dialogOf(h)->ended) ShowWindow(h, SW_SHOWNORMAL);
    if (unanswered != -1 && GetActiveWindow() != h) EndDialog(h, unanswered);
    int result = -1;
    for (;;) {
        Dialog* d = dialogOf(h);
        if (!d) break;
        if (d->ended) {
            result = d->result;
            break;
        }
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));  // for the loop outside
            break;
        }
        if (callMsgFilter(&m, filter)) continue;
        if (!IsDialogMessage(h, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // The owner takes the activation back as the dialog goes.
    if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    return result;
}

}  // namespace platform::dialogs

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    HRSRC res = FindResource(hInstance, lpszTemplate, RT_DIALOG);
    if (!res || !dlgprc || SizeofResource(hInstance, res) != sizeof(DLGTEMPLATE)) return -1;
    HGLOBAL g = LoadResource(hInstance, res);
    auto* t = static_cast<const DLGTEMPLATE*>(LockResource(g));
    if (!t) return -1;
    DLGTEMPLATE copy = *t;  // the template's texts and items are static data
    FreeResource(g);
    return platform::dialogs::runDialog(copy, hInstance, hwndOwner, dlgprc, 0, MSGF_DIALOGBOX);
}

void EndDialog(HWND hDlg, int nResult) {
    platform::dialogs::Dialog* d = platform::dialogs::dialogOf(hDlg);
    if (!d) return;
    d->ended = true;
    d->result = nResult;
}
