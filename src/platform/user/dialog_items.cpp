// A dialog's items by their ids: finding them, sending them messages, their texts and numbers,
// and the checks of their buttons.
#include <cstdint>
#include <cstdio>

#include "platform/user/user.h"

using platform::window;

// Only direct children are searched, in their stored order, so the first of several controls
// sharing an id wins.
HWND GetDlgItem(HWND hDlg, int id) {
    platform::Window* w = window(hDlg);
    if (!w) return nullptr;
    for (HWND c : w->children)
        if (window(c)->id == id) return c;
    return nullptr;
}

// A missing control gives 0, the same as a control that answers 0; IsDlgButtonChecked thus reads
// it as unchecked.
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
    // The longest text, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    if (bSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
    else std::snprintf(text, sizeof text, "%u", uValue);
    SetDlgItemText(hDlg, id, text);
}

// Blanks around the number are allowed; anything else, or a number out of range, fails (0).
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* lpTranslated, BOOL bSigned) {
    // Cleared first, so that each early return below reports failure; a returned 0 alone could be
    // a real value.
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
    // Without bSigned a '-' is still unread here, so "-5" fails.
    if (*p < '0' || *p > '9') return 0;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so v stays far below the 64-bit limit however many digits
        // follow.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ') ++p;
    if (*p) return 0;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" fails.
    if (bSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    // Negated in 64 bits, then cut to 32: "-5" returns 0xFFFFFFFB, which the caller reads back as
    // an int.
    return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

void CheckDlgButton(HWND hDlg, int id, UINT uCheck) { SendDlgItemMessage(hDlg, id, BM_SETCHECK, uCheck, 0); }

UINT IsDlgButtonChecked(HWND hDlg, int id) {
    return static_cast<UINT>(SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0));
}
