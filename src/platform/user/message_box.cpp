// Message boxes: a dialog laid out round its text. And help requests, which no help viewer
// answers.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/user/dialog_manager.h"
#include "platform/user/look.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform::dialogs {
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
}  // namespace platform::dialogs

// A box laid out round its text: the stop icon on the left for MB_ICONHAND, and an OK button.
// Its message also goes to standard error, for runs where no one sees the screen or the box
// cannot take the keyboard.
int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT uType) {
    using namespace platform;
    using namespace platform::dialogs;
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

BOOL WinHelp(HWND hWnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) { return FALSE; }
