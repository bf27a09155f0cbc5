// The dialog's keyboard interface: Tab and Shift+Tab through the tab stops, the arrows within a
// group, Enter for the default button, Escape for Cancel, mnemonics, the system keys, and the
// default button's look following the focus.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/user.h"

namespace platform::dialogs {
namespace {

bool tabStop(HWND h) {
    Window* w = window(h);
    return w && w->visible && !(w->style & WS_DISABLED) && (w->style & WS_TABSTOP);
}

// The first control of c after `from` that `wanted` accepts, wrapping round; from the start when
// `from` is not in c.
template <typename Pred>
HWND nextWrapping(const std::vector<HWND>& c, HWND from, Pred wanted) {
    auto start = std::find(c.begin(), c.end(), from);
    size_t at = start == c.end() ? c.size() - 1 : static_cast<size_t>(start - c.begin());
    for (size_t i = 1; i <= c.size(); ++i) {
        HWND h = c[(at + i) % c.size()];
        if (wanted(h)) return h;
    }
    return nullptr;
}

}  // namespace

HWND nextTabStop(HWND dlg, HWND from, bool previous) {
    std::vector<HWND> c = controlsOf(dlg);
    if (previous) std::reverse(c.begin(), c.end());
    return nextWrapping(c, from, tabStop);
}

HWND nextInGroup(HWND dlg, HWND from, bool previous) {
    std::vector<HWND> c = controlsOf(dlg);
    auto at = std::find(c.begin(), c.end(), from);
    if (at == c.end()) return nullptr;
    auto startsGroup = [](HWND h) { return (window(h)->style & WS_GROUP) != 0; };
    auto first = at;
    while (first != c.begin() && !startsGroup(*first)) --first;
    auto last = std::find_if(at + 1, c.end(), startsGroup);
    std::vector<HWND> group(first, last);
    if (previous) std::reverse(group.begin(), group.end());
    return nextWrapping(group, from, [](HWND h) {
        Window* w = window(h);
        return w->visible && !(w->style & WS_DISABLED) && !(SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
    });
}

void focusControl(HWND ctl) {
    SetFocus(ctl);
    if (GetFocus() == ctl && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

namespace {

int idOf(HWND h) { return static_cast<int>(GetWindowWord(h, GWW_ID)); }

// A control's mnemonic: the letter after a single '&' of its text, 0 for none.
char mnemonicOf(HWND h) {
    if (isClass(h, WC_EDIT) || isClass(h, WC_SCROLLBAR)) return 0;
    if (isClass(h, WC_STATIC) && (GetWindowLong(h, GWL_STYLE) & (SS_NOPREFIX | SS_TYPEMASK)) > SS_RIGHT) return 0;
    const std::string& t = window(h)->text;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '&') {
            if (t[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
            ++i;
        }
    return 0;
}

bool labelLike(HWND h) {
    return isClass(h, WC_STATIC) || (isClass(h, WC_BUTTON) && (GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX);
}

// Alt+letter, or a plain letter where the focus takes no characters: a label hands the focus on
// to the control after it, a button is pressed. True when a control had the mnemonic.
bool mnemonic(HWND dlg, char letter) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::vector<HWND> c = controlsOf(dlg);
    HWND h = nextWrapping(c, GetFocus(), [letter](HWND k) { return mnemonicOf(k) == letter; });
    if (!h) return false;
    if (labelLike(h)) {
        auto self = std::find(c.begin(), c.end(), h);
        for (auto it = self + 1; it != c.end(); ++it)
            if (!labelLike(*it)) {
                if (IsWindowEnabled(*it) && window(*it)->visible) focusControl(*it);
                break;
            }
    } else if (IsWindowEnabled(h)) {
        if (!isPushButton(h)) focusControl(h);
        SendMessage(h, BM_CLICK, 0, 0);
    }
    return true;
}

void pressDefault(HWND dlg) {
    HWND f = GetFocus();
    if (isControlOf(dlg, f) && isPushButton(f)) {
        if (IsWindowEnabled(f)) SendMessage(dlg, WM_COMMAND, command(idOf(f), BN_CLICKED), reinterpret_cast<LPARAM>(f));
        return;
    }
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND b = GetDlgItem(dlg, id);
    if (b && !IsWindowEnabled(b)) return;
    SendMessage(dlg, WM_COMMAND, command(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

// Tab, Enter and Escape, where the focus does not want them; true when the dialog took the key.
bool keyDown(HWND dlg, const MSG& m, HWND focus, UINT code) {
    switch (m.wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
            if (HWND to = nextTabStop(dlg, focus, shiftHeld(m.lParam))) focusControl(to);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // The focus moves within its group; a push button it reaches looks the default.
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
            if (HWND to = nextInGroup(dlg, focus, m.wParam == VK_LEFT || m.wParam == VK_UP)) focusControl(to);
            return true;
        case VK_RETURN:
            if (code & DLGC_WANTALLKEYS) return false;
            pressDefault(dlg);
            return true;
        case VK_ESCAPE: {
            if (ctrlHeld(m.lParam)) {
                SendMessage(dlg, WM_SYSCOMMAND, SC_TASKLIST, 0);
                return true;
            }
            if (code & DLGC_WANTALLKEYS) return false;
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return true;
            SendMessage(dlg, WM_COMMAND, command(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return true;
        }
        default: return false;
    }
}

// The window-switching keys become system commands, which the dialog sees first.
bool sysKeyDown(HWND dlg, const MSG& m) {
    switch (m.wParam) {
        case VK_ESCAPE:
        case VK_TAB:
            SendMessage(dlg, WM_SYSCOMMAND, shiftHeld(m.lParam) ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
            return true;
        case VK_F4:
            SendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        case VK_SPACE:
            SendMessage(dlg, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return true;
        default: return false;
    }
}

}  // namespace
}  // namespace platform::dialogs

namespace platform {

void dialogFocusChanged(HWND dlg) {
    using namespace dialogs;
    Dialog* d = dialogOf(dlg);
    if (!d) return;
    HWND f = GetFocus();
    HWND pushFocus = isControlOf(dlg, f) && isPushButton(f) ? f : nullptr;
    for (HWND c : controlsOf(dlg)) {
        if (!isPushButton(c)) continue;
        bool def = pushFocus ? c == pushFocus : idOf(c) == d->defId;
        DWORD type = GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK;
        if ((type == BS_DEFPUSHBUTTON) != def) SendMessage(c, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace platform

BOOL IsDialogMessage(HWND hDlg, LPMSG m) {
    using namespace platform;
    using namespace platform::dialogs;
    if (!m || !dialogOf(hDlg)) return FALSE;
    Window* target = window(m->hwnd);
    if (!target || topLevelOf(target)->handle != hDlg) return FALSE;
    HWND focus = GetFocus();
    const UINT code = isControlOf(hDlg, focus)
                          ? static_cast<UINT>(SendMessage(focus, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m)))
                          : 0;
    switch (m->message) {
        case WM_KEYDOWN:
            if (keyDown(hDlg, *m, focus, code)) return TRUE;
            break;
        case WM_SYSKEYDOWN:
            if (sysKeyDown(hDlg, *m)) return TRUE;
            break;
        case WM_CHAR:
            if (code & DLGC_WANTCHARS) break;
            if (m->wParam > ' ' && mnemonic(hDlg, static_cast<char>(m->wParam))) return TRUE;
            break;
        case WM_SYSCHAR:
            mnemonic(hDlg, static_cast<char>(m->wParam));
            return TRUE;
        default: break;
    }
    TranslateMessage(m);
    DispatchMessage(m);
    return TRUE;
}
