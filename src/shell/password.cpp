// The password lock's dialogs and the stored form of the password.
#include "password.h"

#include <cstdio>
#include <initializer_list>

#include "../resources/ids.h"
#include "state.h"

// The scramble's mask and its allowed characters must never change: a stored scramble made with
// others no longer matches. Allowed are the printable ASCII characters that stand in a profile
// value as they are: no blank, no '=', '[' or ']', and no quote, which the reader would strip,
// nor '$', which begins a hash.
static const WORD wScrambleMask = 0x25;  // '%'

static BOOL IsAllowed(BYTE c) {
    return c > ' ' && c < 0x7F && c != '=' && c != '[' && c != ']' && c != '"' && c != '\'' && c != '$';
}

BOOL TwiddleBits(LPSTR pc, WORD k) {
    BYTE t = BYTE(*pc) ^ LOBYTE(k);
    if (!IsAllowed(t)) return FALSE;
    *pc = char(t);
    return TRUE;
}

// One pass from `first` in steps of `step` (1 forward, -1 backward). A later position's third
// key is the character that the position before it was given in this same pass.
static void EncryptPass(LPSTR s, int n, int first, int step) {
    TwiddleBits(s + first, WORD(n));
    TwiddleBits(s + first, wScrambleMask);
    for (int i = first + step; i >= 0 && i < n; i += step) {
        TwiddleBits(s + i, WORD(n));
        TwiddleBits(s + i, WORD(i));
        TwiddleBits(s + i, BYTE(s[i - step]));
    }
}

// "AB", by hand (n = 2, M = 0x25). Pass 1: 'A' ^ 2 = 'C', 'C' ^ M = 'f'; 'B' ^ 2 = '@',
// '@' ^ 1 = 'A', 'A' ^ 'f' = '\'' is refused: "fA". Pass 2: 'A' ^ 2 = 'C', 'C' ^ M = 'f';
// 'f' ^ 2 = 'd', 'd' ^ 0 = 'd', 'd' ^ 'f' = 0x02 is refused: "df".
void Encrypt(LPSTR s) {
    int n = lstrlen(s);
    if (n == 0) return;
    EncryptPass(s, n, 0, 1);
    if (n >= 2) EncryptPass(s, n, n - 1, -1);
}

void ConvertString(LPSTR s) {
    AnsiUpper(s);
    Encrypt(s);
}

// The stored form that a lock holds: the one read when it began, or one read whole since. While
// the lock holds, a file that is broken or gone, or that lost the key, keeps it, so that none of
// these opens the lock.
static char szLockStored[ZEPHYR_HASH_SIZE];
static BOOL bLockHeld;

// Reads the stored form into lpszStored (ZEPHYR_HASH_SIZE bytes); an absent key is the empty
// password, except during a lock.
static void ReadStoredPassword(LPSTR lpszStored) {
    // A line end can stand in no value: it tells that the key is not there.
    GetPrivateProfileString(szScreenSaver, szPassword, "\n", lpszStored, ZEPHYR_HASH_SIZE, szIniFile);
    BOOL bAbsent = lstrcmp(lpszStored, "\n") == 0;
    BOOL bRead = !bAbsent && ZephyrProfileState(nullptr, 0, nullptr, 0) == ZPS_OK;
    if (bAbsent) lpszStored[0] = '\0';
    if (!bLockHeld) return;
    if (bRead) lstrcpy(szLockStored, lpszStored);
    else lstrcpy(lpszStored, szLockStored);
}

BOOL PasswordMatchesStored(LPSTR lpszEntry) {
    char szStored[ZEPHYR_HASH_SIZE];
    char szScrambled[21];
    int n = lstrlen(lpszEntry);
    AnsiUpper(lpszEntry);
    lstrcpy(szScrambled, lpszEntry);  // entries are read with a limit of 20 characters
    Encrypt(szScrambled);
    // Where a guard holds the screen, its word is the one that opens it.
    int nCheck = ZephyrGuardCheck(lpszEntry, szScrambled);
    if (nCheck == ZPC_NOGUARD) {
        ReadStoredPassword(szStored);
        nCheck = ZephyrCheckPassword(lpszEntry, szStored);
        // The scramble, or an empty value: the empty password, whose scramble is empty too.
        if (nCheck == ZPC_NOTAHASH) nCheck = lstrcmpi(szScrambled, szStored) == 0 ? ZPC_MATCH : ZPC_MISMATCH;
        ZephyrWipe(szStored, sizeof szStored);  // a scramble gives the password away
    }
    ZephyrWipe(lpszEntry, n);
    ZephyrWipe(szScrambled, sizeof szScrambled);
    return nCheck == ZPC_MATCH;
}

BOOL LockScreen(void) {
    ReadStoredPassword(szLockStored);
    if (!IsIniFileReadable()) return FALSE;
    bLockHeld = TRUE;
    ZephyrLockScreen(szLockStored);
    return TRUE;
}

BOOL StorePassword(LPSTR lpszEntry) {
    char szHash[ZEPHYR_HASH_SIZE] = "";
    int n = lstrlen(lpszEntry);
    AnsiUpper(lpszEntry);
    // The empty password stays an empty value; without a hash nothing is written.
    BOOL bHashed = n == 0 || ZephyrHashPassword(lpszEntry, szHash, sizeof szHash);
    ZephyrWipe(lpszEntry, n);
    return bHashed && ZephyrWritePrivateProfileSecret(szScreenSaver, szPassword, szHash, szIniFile);
}

// The dialogs.

static char szStoredPW[21];
static HWND hOldPW, hNewPW, hRetypePW, hPWOK, hOldLabel, hNewLabel, hRetypeLabel;
static BOOL bHelpShown;
static BOOL bInvalidShown;
static BOOL bInvalidDone;
// Guessing is slowed: after a wrong entry the invalid-password box stays, taking no input, for a
// wait that doubles with each wrong entry, from a second up to half a minute.
static DWORD dwWrongWait;
static BOOL bWrongWaiting;
#define WRONG_WAIT_FIRST 1000
#define WRONG_WAIT_MOST 30000
#define ID_WRONGWAIT 1

static void NoteWrongPassword() {
    int nGuardWait = ZephyrGuardWait();  // where a guard checks, its wait is the one that counts
    if (nGuardWait >= 0) dwWrongWait = DWORD(nGuardWait);
    else dwWrongWait = dwWrongWait ? (dwWrongWait * 2 < WRONG_WAIT_MOST ? dwWrongWait * 2 : WRONG_WAIT_MOST)
                                   : WRONG_WAIT_FIRST;
}

int RunDialog(HWND hOwner, LPCSTR lpszTemplate, DLGPROC lpProc) {
    FARPROC lpfn = MakeProcInstance(reinterpret_cast<FARPROC>(lpProc), hMainInstance);
    if (!lpfn) return -1;
    int nResult = DialogBox(hMainInstance, lpszTemplate, hOwner, reinterpret_cast<DLGPROC>(lpfn));
    FreeProcInstance(lpfn);
    return nResult;
}

static BOOL IsCommand(WPARAM wParam, UINT uCmd) { return (wParam & 0xFFF0) == uCmd; }

BOOL CALLBACK DlgInvalidPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            bInvalidDone = FALSE;
            SendDlgItemMessage(hDlg, ID_INVALIDICON, STM_SETICON,
                               reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_HAND)), 0);
            bWrongWaiting = dwWrongWait > 0 && SetTimer(hDlg, ID_WRONGWAIT, UINT(dwWrongWait), nullptr);
            if (bWrongWaiting) EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
            ShowWindow(hDlg, SW_SHOWNORMAL);
            SetWindowText(hDlg, szName);
            return TRUE;
        case WM_TIMER:
            KillTimer(hDlg, ID_WRONGWAIT);
            bWrongWaiting = FALSE;
            EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
            SetFocus(GetDlgItem(hDlg, IDOK));
            return TRUE;
        case WM_NCACTIVATE:
            // Keeps its active look until it is dismissed.
            return !wParam && !bInvalidDone;
        case WM_COMMAND:
            // Keys and clicks during the wait are dropped; the show's cancel comes again later.
            if (bWrongWaiting) return TRUE;
            bInvalidDone = TRUE;
            EndDialog(hDlg, TRUE);
            return TRUE;
        case WM_SYSCOMMAND:
            return IsCommand(wParam, SC_NEXTWINDOW) || IsCommand(wParam, SC_PREVWINDOW) ||
                   IsCommand(wParam, SC_TASKLIST) || IsCommand(wParam, SC_HOTKEY);
        default:
            return FALSE;
    }
}

static void GetPasswordInit(HWND hDlg) {
    SetWindowText(hDlg, szName);
    RECT rc;
    GetWindowRect(hDlg, &rc);
    MoveWindow(hDlg, GetSystemMetrics(SM_CXSCREEN) / 2 + (rc.left - rc.right) / 2,
               GetSystemMetrics(SM_CYSCREEN) / 2 + (rc.top - rc.bottom) / 2, rc.right - rc.left, rc.bottom - rc.top,
               FALSE);
    PostMessage(GetDlgItem(hDlg, ID_PROMPTPW), EM_LIMITTEXT, 20, 0);
    ShowWindow(hDlg, SW_SHOWNORMAL);
}

static BOOL GetPasswordCommand(HWND hDlg, WPARAM wParam) {
    if (LOWORD(wParam) == IDOK) {
        char szEntry[21];
        GetDlgItemText(hDlg, ID_PROMPTPW, szEntry, sizeof(szEntry));
        if (PasswordMatchesStored(szEntry)) {
            dwWrongWait = 0;
            EndDialog(hDlg, TRUE);
            return TRUE;
        }
        NoteWrongPassword();
        bInvalidShown = TRUE;
        RunDialog(hDlg, MAKEINTRESOURCE(DLG_INVALIDPASSWORD), DlgInvalidPassword);
        bInvalidShown = FALSE;
        EndDialog(hDlg, FALSE);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, FALSE);
        return TRUE;
    }
    return FALSE;
}

BOOL CALLBACK DlgGetPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            GetPasswordInit(hDlg);
            return TRUE;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            // The prompt keeps the activation, unless the box above it takes it.
            return !wParam && !bInvalidShown;
        case WM_COMMAND:
            return GetPasswordCommand(hDlg, wParam);
        case WM_SYSCOMMAND:
            // No switching away from the prompt, and no task list.
            if (IsCommand(wParam, SC_NEXTWINDOW) || IsCommand(wParam, SC_PREVWINDOW)) return !bInvalidShown;
            return IsCommand(wParam, SC_CLOSE) || IsCommand(wParam, SC_TASKLIST) || IsCommand(wParam, SC_HOTKEY);
        default:
            return FALSE;
    }
}

static BOOL HasText(HWND hEdit) { return SendMessage(hEdit, WM_GETTEXTLENGTH, 0, 0) > 0; }

static void EnableAll(std::initializer_list<HWND> hWnds, BOOL bEnable) {
    for (HWND h : hWnds) EnableWindow(h, bEnable);
}

static void ShowPasswordHelp(HWND hDlg) {
    bHelpShown = WinHelp(hDlg, szHelpFile, HELP_CONTEXT, 9000);
    if (!bHelpShown) MessageBox(hDlg, szNoHelpMemory, szName, MB_OK);
}

static void EndChangePassword(HWND hDlg, BOOL bResult) {
    EndDialog(hDlg, bResult);
    if (bHelpShown) WinHelp(hDlg, szHelpFile, HELP_QUIT, 0);
}

static void ChangePasswordOK(HWND hDlg) {
    char szOld[21], szNew[21], szRetype[21];
    GetWindowText(hOldPW, szOld, sizeof(szOld));
    GetWindowText(hNewPW, szNew, sizeof(szNew));
    GetWindowText(hRetypePW, szRetype, sizeof(szRetype));
    // Without a password set, the old entry is not looked at.
    BOOL bOldRight = !szStoredPW[0] || PasswordMatchesStored(szOld);
    if (!bOldRight) {
        MessageBox(hDlg, szBadOldPW, szChangePW, MB_OK | MB_ICONHAND);
        for (HWND h : {hNewPW, hRetypePW, hOldPW}) SetWindowText(h, "");
        SetFocus(hOldPW);
    } else if (lstrcmpi(szNew, szRetype) != 0) {
        MessageBox(hDlg, szDifferentPW, szChangePW, MB_OK | MB_ICONHAND);
        for (HWND h : {hNewPW, hRetypePW}) SetWindowText(h, "");
        SetFocus(hNewPW);
    } else if (StorePassword(szNew)) {
        EndChangePassword(hDlg, TRUE);
    } else {
        // The file was kept whole, so the old password holds; the user must not think otherwise.
        char szReason[128], szFormat[255], szText[400];
        if (ZephyrProfileState(nullptr, 0, szReason, sizeof(szReason)) != ZPS_NOTSTORED)
            lstrcpy(szReason, "No hash could be made of it");  // so nothing was written
        LoadString(hMainInstance, IDS_NOTSTOREDPW, szFormat, sizeof(szFormat));
        std::snprintf(szText, sizeof(szText), szFormat, szReason);
        MessageBox(hDlg, szText, szChangePW, MB_OK | MB_ICONHAND);
        EndChangePassword(hDlg, FALSE);
    }
    for (LPSTR lpsz : {szOld, szNew, szRetype}) ZephyrWipe(lpsz, sizeof(szOld));
}

static void ChangePasswordInit(HWND hDlg) {
    hOldPW = GetDlgItem(hDlg, ID_OLDPW);
    hNewPW = GetDlgItem(hDlg, ID_NEWPW);
    hRetypePW = GetDlgItem(hDlg, ID_RETYPEPW);
    hPWOK = GetDlgItem(hDlg, IDOK);
    hOldLabel = GetDlgItem(hDlg, ID_OLDPWLABEL);
    hNewLabel = GetDlgItem(hDlg, ID_NEWPWLABEL);
    hRetypeLabel = GetDlgItem(hDlg, ID_RETYPEPWLABEL);
    for (HWND h : {hOldPW, hNewPW, hRetypePW}) PostMessage(h, EM_LIMITTEXT, 20, 0);
    GetPrivateProfileString(szScreenSaver, szPassword, "", szStoredPW, sizeof(szStoredPW), szIniFile);
    if (szStoredPW[0]) {
        EnableAll({hNewPW, hNewLabel, hRetypePW, hRetypeLabel}, FALSE);
        SetFocus(hOldPW);
    } else {
        EnableAll({hOldPW, hOldLabel}, FALSE);
        SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(hPWOK, FALSE);
        SetFocus(hNewPW);
    }
}

static void ChangePasswordCommand(HWND hDlg, WPARAM wParam) {
    switch (LOWORD(wParam)) {
        case ID_OLDPW:
            EnableAll({hNewPW, hNewLabel, hRetypePW, hRetypeLabel}, HasText(hOldPW));
            break;
        case ID_NEWPW:
            if (szStoredPW[0]) {
                EnableWindow(hPWOK, TRUE);
            } else {
                BOOL bText = HasText(hNewPW);
                SendMessage(hDlg, DM_SETDEFID, bText ? IDOK : IDCANCEL, 0);
                EnableWindow(hPWOK, bText);
            }
            break;
        case IDOK:
            ChangePasswordOK(hDlg);
            break;
        case IDCANCEL:
            EndChangePassword(hDlg, FALSE);
            break;
        case ID_PWHELP:
            ShowPasswordHelp(hDlg);
            break;
        default:
            break;
    }
}

BOOL CALLBACK DlgChangePassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (MyHelpMessage && msg == MyHelpMessage) {
        ShowPasswordHelp(hDlg);
        return FALSE;
    }
    switch (msg) {
        case WM_INITDIALOG:
            ChangePasswordInit(hDlg);
            return FALSE;
        case WM_COMMAND:
            ChangePasswordCommand(hDlg, wParam);
            return FALSE;
        default:
            return FALSE;
    }
}
