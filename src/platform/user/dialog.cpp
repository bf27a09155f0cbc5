// Modal dialogs from templates among the program's resources, their keyboard interface, message
// boxes, and help requests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform {
namespace {

constexpr char kDialogClass[] = "#32770";

struct Dialog {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    int cxChar = 0, cyChar = 0;  // the font's base units, in pixels
    int border = 0, caption = 0;  // frame and caption bar, in pixels
    int defId = IDOK;
    bool ended = false;
    int result = 0;
    bool active = false;
    HWND lastFocus = nullptr;
};

std::map<HWND, std::unique_ptr<Dialog>>& dialogs() {
    static std::map<HWND, std::unique_ptr<Dialog>> d;
    return d;
}

Dialog* dialogOf(HWND h) {
    auto it = dialogs().find(h);
    return it != dialogs().end() && window(h) ? it->second.get() : nullptr;
}

bool isControlOf(HWND dlg, HWND h) {
    Window* w = window(h);
    return w && w->parent == dlg;
}

std::vector<HWND> controlsOf(HWND dlg) {
    Window* w = window(dlg);
    return w ? w->children : std::vector<HWND>{};
}

int idOf(HWND h) { return static_cast<int>(GetWindowWord(h, GWW_ID)); }

WPARAM command(int id, UINT code) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(id, code))); }

// The template's font at its point size on a 96-dot-per-inch screen.
HFONT makeFont(LPCSTR face, int points) {
    LOGFONT lf{};
    lf.lfHeight = -((std::max(points, 1) * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face ? face : "");
    return CreateFontIndirect(&lf);
}

// Base units: the height of the font, and its average width over the letters, as the layouts
// of the time were measured.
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

int pxX(const Dialog& d, int units) { return (units * d.cxChar + 2) / 4; }
int pxY(const Dialog& d, int units) { return (units * d.cyChar + 4) / 8; }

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

// The tab stop after (or before) `from` in template order, wrapping round; the first one when
// `from` is none.
HWND nextTabStop(HWND dlg, HWND from, bool previous) {
    std::vector<HWND> c = controlsOf(dlg);
    if (previous) std::reverse(c.begin(), c.end());
    return nextWrapping(c, from, tabStop);
}

// Focus to a control; an edit reached this way has its whole text selected.
void focusControl(HWND ctl) {
    SetFocus(ctl);
    if (GetFocus() == ctl && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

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

void paintDialog(HWND h, Dialog& d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    look::fill(dc, r, look::kFace);
    if (d.border > 1) {
        // The modal frame: a black outline round a raised grey band.
        look::frame(dc, r, look::kBlack);
        look::raised(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, false);
        if (d.caption) look::frame(dc, RECT{d.border - 1, d.border - 1, r.right - d.border + 1, r.bottom - d.border + 1}, look::kBlack);
    } else if (d.border == 1) {
        look::frame(dc, r, look::kBlack);
    }
    if (d.caption) {
        RECT bar{d.border, d.border, r.right - d.border, d.border + d.caption - 1};
        look::fill(dc, bar, d.active ? look::kSelection : look::kWindow);
        look::fill(dc, RECT{bar.left, bar.bottom, bar.right, bar.bottom + 1}, look::kBlack);
        RECT text = bar;
        if (style & WS_SYSMENU) {
            // The system menu box: a grey square with a bar across.
            const int s = bar.bottom - bar.top;
            RECT box{bar.left, bar.top, bar.left + s, bar.bottom};
            look::fill(dc, box, look::kFace);
            look::fill(dc, RECT{box.right, box.top, box.right + 1, box.bottom}, look::kBlack);
            int y = box.top + s / 2 - 1;
            look::fill(dc, RECT{box.left + 3, y, box.right - 3, y + 3}, look::kHighlight);
            look::frame(dc, RECT{box.left + 3, y, box.right - 3, y + 3}, look::kBlack);
            text.left = box.right + 1;
        }
        const std::string& t = window(h)->text;
        look::text(dc, d.font, t.data(), static_cast<int>(t.size()), text,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, d.active ? look::kWindow : look::kBlack);
    }
    // Edits sit in a sunken edge whose outer ring lies on the dialog's face.
    for (HWND c : controlsOf(h))
        if (isClass(c, WC_EDIT) && (GetWindowLong(c, GWL_STYLE) & WS_BORDER)) {
            RECT er = window(c)->rect;
            look::outerSunken(dc, RECT{er.left - 1, er.top - 1, er.right + 1, er.bottom + 1});
        }
    RECT painted = ps.rcPaint;
    EndPaint(h, &ps);
    // The controls lie over the dialog's face: what was painted under them is theirs to redo.
    for (HWND c : controlsOf(h)) {
        RECT cr = window(c)->rect;
        if (cr.left < painted.right && cr.right > painted.left && cr.top < painted.bottom && cr.bottom > painted.top)
            InvalidateRect(c, nullptr, TRUE);
    }
}

void setDefId(HWND h, Dialog& d, int id) {
    d.defId = id;
    dialogFocusChanged(h);
}

// What a dialog does with what its procedure left alone.
LRESULT defDialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Dialog* d = dialogOf(h);
    if (!d) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paintDialog(h, *d); return 0;
        case WM_NCACTIVATE:
            d->active = wParam != 0;
            if (d->caption) {
                RECT bar{0, 0, window(h)->rect.right - window(h)->rect.left, d->border + d->caption};
                InvalidateRect(h, &bar, TRUE);
            }
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (isControlOf(h, GetFocus())) d->lastFocus = GetFocus();
            }
            return 0;
        case WM_SETFOCUS: {
            // The dialog passes the keyboard on to the control that had it, else the first tab stop.
            HWND to = isControlOf(h, d->lastFocus) && IsWindowEnabled(d->lastFocus) ? d->lastFocus : nextTabStop(h, nullptr, false);
            if (to) focusControl(to);
            return 0;
        }
        case WM_CLOSE:
            SendMessage(h, WM_COMMAND, command(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(h, WM_CLOSE, 0, 0);
            return 0;
        case WM_COMMAND:
            // A procedure that leaves Cancel alone still lets its dialog be closed.
            if (LOWORD(wParam) == IDCANCEL && !d->ended) EndDialog(h, IDCANCEL);
            return 0;
        case DM_GETDEFID: return MAKELONG(d->defId, DC_HASDEFID);
        case DM_SETDEFID: setDefId(h, *d, static_cast<int>(wParam)); return TRUE;
        case WM_NEXTDLGCTL: {
            HWND to = lParam ? reinterpret_cast<HWND>(wParam) : nextTabStop(h, GetFocus(), wParam != 0);
            if (isControlOf(h, to)) focusControl(to);
            return 0;
        }
        case WM_NCDESTROY:
            if (d->font) DeleteObject(d->font);
            dialogs().erase(h);
            return 0;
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
    RECT origin{0, 0, 0, 0};
    if (owner) GetWindowRect(owner, &origin);
    int x = origin.left + pxX(*d, t.x), y = origin.top + pxY(*d, t.y);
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
    dialogs()[h] = std::move(d);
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

// Runs a dialog made from t to its end: the owner is disabled meanwhile, and each message of the
// loop passes the message-filter hook (with `filter`) and then the dialog's keyboard interface.
// A dialog that must be answered from the keyboard (`unanswered` is not -1) but cannot take the
// activation, because its owner keeps it as the running saver does, ends at once with
// `unanswered`: nothing could ever end its loop.
int runDialog(const DLGTEMPLATE& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init, int filter,
              int unanswered = -1) {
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

}  // namespace

void dialogFocusChanged(HWND dlg) {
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

using platform::window;

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    HRSRC res = FindResource(hInstance, lpszTemplate, RT_DIALOG);
    if (!res || !dlgprc || SizeofResource(hInstance, res) != sizeof(DLGTEMPLATE)) return -1;
    HGLOBAL g = LoadResource(hInstance, res);
    auto* t = static_cast<const DLGTEMPLATE*>(LockResource(g));
    if (!t) return -1;
    DLGTEMPLATE copy = *t;  // the template's texts and items are static data
    FreeResource(g);
    return platform::runDialog(copy, hInstance, hwndOwner, dlgprc, 0, MSGF_DIALOGBOX);
}

void EndDialog(HWND hDlg, int nResult) {
    platform::Dialog* d = platform::dialogOf(hDlg);
    if (!d) return;
    d->ended = true;
    d->result = nResult;
}

BOOL IsDialogMessage(HWND hDlg, LPMSG m) {
    using namespace platform;
    if (!m || !dialogOf(hDlg)) return FALSE;
    Window* target = window(m->hwnd);
    if (!target || topLevelOf(target)->handle != hDlg) return FALSE;
    HWND focus = GetFocus();
    const UINT code = isControlOf(hDlg, focus)
                          ? static_cast<UINT>(SendMessage(focus, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m)))
                          : 0;
    const bool shift = shiftHeld(m->lParam);
    switch (m->message) {
        case WM_KEYDOWN:
            switch (m->wParam) {
                case VK_TAB:
                    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
                    if (HWND to = nextTabStop(hDlg, focus, shift)) focusControl(to);
                    return TRUE;
                case VK_RETURN:
                    if (code & DLGC_WANTALLKEYS) break;
                    pressDefault(hDlg);
                    return TRUE;
                case VK_ESCAPE: {
                    if (ctrlHeld(m->lParam)) {
                        SendMessage(hDlg, WM_SYSCOMMAND, SC_TASKLIST, 0);
                        return TRUE;
                    }
                    if (code & DLGC_WANTALLKEYS) break;
                    HWND cancel = GetDlgItem(hDlg, IDCANCEL);
                    if (cancel && !IsWindowEnabled(cancel)) return TRUE;
                    SendMessage(hDlg, WM_COMMAND, command(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                    return TRUE;
                }
                default: break;
            }
            break;
        case WM_SYSKEYDOWN:
            // The window-switching keys become system commands, which the dialog sees first.
            switch (m->wParam) {
                case VK_ESCAPE:
                case VK_TAB:
                    SendMessage(hDlg, WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
                    return TRUE;
                case VK_F4:
                    SendMessage(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                    return TRUE;
                default: break;
            }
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

HWND GetDlgItem(HWND hDlg, int id) {
    platform::Window* w = window(hDlg);
    if (!w) return nullptr;
    for (HWND c : w->children)
        if (window(c)->id == id) return c;
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

void SetDlgItemText(HWND hDlg, int id, LPCSTR lpsz) {
    if (HWND c = GetDlgItem(hDlg, id)) SetWindowText(c, lpsz);
}

int GetDlgItemText(HWND hDlg, int id, LPSTR lpsz, int cbMax) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) {
        if (lpsz && cbMax > 0) lpsz[0] = '\0';
        return 0;
    }
    return GetWindowText(c, lpsz, cbMax);
}

void SetDlgItemInt(HWND hDlg, int id, UINT uValue, BOOL bSigned) {
    char text[16];
    if (bSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
    else std::snprintf(text, sizeof text, "%u", uValue);
    SetDlgItemText(hDlg, id, text);
}

// Blanks around the number are allowed; anything else, or a number out of range, fails (0).
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* lpTranslated, BOOL bSigned) {
    if (lpTranslated) *lpTranslated = FALSE;
    char text[64];
    if (!GetDlgItem(hDlg, id)) return 0;
    GetDlgItemText(hDlg, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (bSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ') ++p;
    if (*p) return 0;
    if (bSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

void CheckDlgButton(HWND hDlg, int id, UINT uCheck) { SendDlgItemMessage(hDlg, id, BM_SETCHECK, uCheck, 0); }

UINT IsDlgButtonChecked(HWND hDlg, int id) {
    return static_cast<UINT>(SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0));
}

BOOL WinHelp(HWND hWnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) { return FALSE; }

namespace platform {
namespace {

constexpr int kBoxIcon = 20, kBoxText = 21;

BOOL CALLBACK messageBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            if (lParam) SendDlgItemMessage(h, kBoxIcon, STM_SETICON, static_cast<WPARAM>(lParam), 0);
            RECT r;
            GetWindowRect(h, &r);
            const int w = r.right - r.left, ht = r.bottom - r.top;
            MoveWindow(h, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
                       std::max(0, (GetSystemMetrics(SM_CYSCREEN) - ht) / 2), w, ht, FALSE);
            return TRUE;
        }
        case WM_COMMAND:
            // An OK box answers OK to Escape too.
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
            EndDialog(h, IDOK);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace
}  // namespace platform

// A box laid out round its text: the stop icon on the left for MB_ICONHAND, and an OK button.
// Its message also goes to standard error, for runs where no one sees the screen or the box
// cannot take the keyboard.
int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT uType) {
    using namespace platform;
    ensureStarted();
    const char* text = lpszText ? lpszText : "";
    std::fprintf(stderr, "zephyr: %s: %s\n", lpszCaption ? lpszCaption : "", text);

    HFONT font = makeFont("MS Sans Serif", 8);
    int cx = 1, cy = 1;
    baseUnits(font, cx, cy);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT extent{0, 0, std::min(GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 62 * cx), 0};
    DrawText(dc, text, -1, &extent, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);

    // Pixels to dialog units, rounded up so that the text wraps as measured.
    auto ux = [cx](int px) { return static_cast<short>((px * 4 + cx - 1) / cx); };
    auto uy = [cy](int px) { return static_cast<short>((px * 8 + cy - 1) / cy); };
    const bool icon = (uType & 0x00F0) == MB_ICONHAND;
    const short margin = 8, iconW = icon ? static_cast<short>(ux(look::kIconSize) + 8) : 0;
    const short textW = ux(extent.right), textH = uy(extent.bottom), iconH = icon ? uy(look::kIconSize) : 0;
    const short bodyH = std::max(textH, iconH), buttonW = 40, buttonH = 14;
    const short width = std::max<short>(margin + iconW + textW + margin, buttonW + 2 * margin);
    const short height = margin + bodyH + 8 + buttonH + 6;
    std::vector<DLGITEMTEMPLATE> items;
    if (icon) items.push_back({WC_STATIC, kBoxIcon, "", SS_ICON, margin, margin, iconW, iconH});
    items.push_back({WC_STATIC, kBoxText, text, SS_LEFT | SS_NOPREFIX, static_cast<short>(margin + iconW),
                     static_cast<short>(margin + (bodyH - textH) / 2), textW, textH});
    items.push_back({WC_BUTTON, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, static_cast<short>((width - buttonW) / 2),
                     static_cast<short>(margin + bodyH + 8), buttonW, buttonH});
    const DLGTEMPLATE t{WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, 0, width, height,
                        lpszCaption ? lpszCaption : "Error", "MS Sans Serif", 8, static_cast<int>(items.size()),
                        items.data()};
    return runDialog(t, nullptr, hwndOwner, messageBoxProc,
                     reinterpret_cast<LPARAM>(icon ? LoadIcon(nullptr, IDI_HAND) : nullptr), MSGF_MESSAGEBOX, IDOK);
}
