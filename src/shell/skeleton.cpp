#include "skeleton.h"

#include <cstring>

#include "../resources/ids.h"
#include "password.h"
#include "state.h"

// The pen extension's entry: void RegisterPenApp(WORD flags, BOOL bRegister).
typedef void(CALLBACK* REGISTERPENAPP)(WORD, BOOL);

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
    int nExit = 0;
    hMainInstance = hInstance;

    REGISTERPENAPP lpfnRegisterPenApp = nullptr;
    if (UINT_PTR hPen = static_cast<UINT_PTR>(GetSystemMetrics(SM_PENWINDOWS)))
        lpfnRegisterPenApp =
            reinterpret_cast<REGISTERPENAPP>(GetProcAddress(reinterpret_cast<HMODULE>(hPen), "RegisterPenApp"));
    if (lpfnRegisterPenApp) lpfnRegisterPenApp(1, TRUE);

    LoadString(hMainInstance, IDS_APPNAME, szAppName, sizeof(szAppName));

    MyHelpMessage = RegisterWindowMessage(szAppName);
    if (MyHelpMessage) {
        fpMessageFilter = reinterpret_cast<HOOKPROC>(
            MakeProcInstance(reinterpret_cast<FARPROC>(HelpMessageFilterHookFunction), hMainInstance));
        fnNextMsgFilterHookFunc = SetWindowsHook(WH_MSGFILTER, fpMessageFilter);
    }

    // The whole command line is the mode; a saver's switch may also be followed by the show's
    // options, which begin with a dash.
    char szMode[4] = "";
    LPCSTR lpszOptions = lpszCmdLine;
    while (*lpszOptions && *lpszOptions != ' ') ++lpszOptions;
    if (lpszOptions - lpszCmdLine < static_cast<int>(sizeof(szMode)) && (!*lpszOptions || lpszOptions[1] == '-'))
        std::memcpy(szMode, lpszCmdLine, static_cast<size_t>(lpszOptions - lpszCmdLine));
    BOOL bSaver = !lstrcmpi(szMode, "/s") || !lstrcmpi(szMode, "-s") || !lstrcmpi(szMode, "s");
    if (bSaver && !SetShowOptions(lpszOptions)) {
        nExit = 2;
    } else if (bSaver) {
        if (AppInit(hInstance, hPrevInstance, nCmdShow, szMode)) {
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            nExit = static_cast<int>(msg.wParam);
        }
    } else if (!lstrcmpi(lpszCmdLine, "/c") || !lstrcmpi(lpszCmdLine, "-c") || !lstrcmpi(lpszCmdLine, "c")) {
        nExit = DoConfigureDialog(hInstance, TRUE);
    } else {
        nExit = DoConfigureDialog(hInstance, FALSE);
    }

    if (lpfnRegisterPenApp) lpfnRegisterPenApp(1, FALSE);
    if (MyHelpMessage) {
        UnhookWindowsHook(WH_MSGFILTER, fpMessageFilter);
        FreeProcInstance(reinterpret_cast<FARPROC>(fpMessageFilter));
    }
    return nExit;
}

// A saver that started protected stays so until its password: a later read of the file may turn
// protection on (a change that the setup dialog stored) but never off, so a file that is deleted,
// broken or emptied during the lock opens nothing.
static BOOL bProtected;

static BOOL IsLocked(void) {
    if (!bProtected) bProtected = IsPasswordProtected();
    return bProtected;
}

BOOL AppInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow, LPSTR lpszCmdLine) {
    if (hPrevInstance) return FALSE;
    // A saver that locks has the screen held before it shows anything. One whose settings file
    // cannot be read might be one that locks: it shows nothing, and its message loop ends at once
    // with exit code 1, which tells whoever started it that the screen is not locked.
    GetIniEntries();
    BOOL bLocks = IsLocked();
    if (!IsIniFileReadable() || (bLocks && !LockScreen())) {
        PostQuitMessage(1);
        return TRUE;
    }

    WNDCLASS cls;
    cls.hCursor = nullptr;
    cls.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(IDI_SCREENSAVER));
    cls.lpszMenuName = nullptr;
    cls.lpszClassName = "WindowsScreenSaverClass";
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    cls.hInstance = hInstance;
    cls.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_DBLCLKS;
    cls.lpfnWndProc = ScreenSaverProc;
    cls.cbWndExtra = 0;
    cls.cbClsExtra = 0;
    if (!RegisterClass(&cls)) return FALSE;

    hMainWindow = CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                 hInstance, nullptr);
    return hMainWindow != nullptr;
}

BOOL DoConfigureDialog(HINSTANCE hInstance, BOOL bOwned) {
    FARPROC lpfn = MakeProcInstance(reinterpret_cast<FARPROC>(ScreenSaverConfigureDialog), hInstance);
    if (!lpfn) return FALSE;
    HWND hwndParent = bOwned ? GetActiveWindow() : nullptr;
    if (RegisterDialogClasses(hInstance)) {
        hMainWindow = nullptr;
        DialogBox(hInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), hwndParent, reinterpret_cast<DLGPROC>(lpfn));
    }
    FreeProcInstance(lpfn);
    return TRUE;
}

LRESULT CALLBACK HelpMessageFilterHookFunction(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode < 0) return DefHookProc(nCode, wParam, lParam, &fnNextMsgFilterHookFunc);
    if (nCode != MSGF_DIALOGBOX) return 0;
    auto* lpMsg = reinterpret_cast<LPMSG>(lParam);
    if (lpMsg->message != WM_KEYDOWN || lpMsg->wParam != VK_F1)
        return DefHookProc(nCode, wParam, lParam, &fnNextMsgFilterHookFunc);
    // Climb from the control to the dialog that holds it.
    HWND hWnd = lpMsg->hwnd;
    while (hWnd && (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) {
        HWND hParent = reinterpret_cast<HWND>(GetWindowWord(hWnd, GWW_HWNDPARENT));
        if (!hParent) break;
        hWnd = hParent;
    }
    if (hWnd) PostMessage(hWnd, MyHelpMessage, 0, 0);
    return 1;
}

// Default handling of the saver window.

static POINT ptMouseRef;
static BOOL bMouseRefSet;
static BOOL bInPasswordCheck;
static BOOL bPasswordPassed;

static LRESULT PasswordCheck(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (bInPasswordCheck) return 0;
    bInPasswordCheck = TRUE;
    if (fnGetPassword(hMainWindow)) {
        bPasswordPassed = TRUE;
        PostMessage(hWnd, WM_CLOSE, 0, 0);
    } else {
        bInPasswordCheck = FALSE;
        SetFocus(hWnd);
        if (msg == WM_MOUSEMOVE) bMouseRefSet = FALSE;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

static LRESULT MovementTest(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt;
    if (!bMouseRefSet) {
        GetCursorPos(&ptMouseRef);
        bMouseRefSet = TRUE;
        return DefWindowProc(hWnd, msg, wParam, lParam);
    }
    GetCursorPos(&pt);
    SHORT dx = static_cast<SHORT>(pt.x - ptMouseRef.x);
    SHORT dy = static_cast<SHORT>(pt.y - ptMouseRef.y);
    SHORT moved = static_cast<SHORT>((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
    if (moved <= 3) return DefWindowProc(hWnd, msg, wParam, lParam);
    return PasswordCheck(hWnd, msg, wParam, lParam);
}

// A click moves the cursor a pixel, right and up (left and up where it cannot go right).
static void NudgeCursor() {
    POINT p, q;
    GetCursorPos(&p);
    SetCursorPos(p.x + 1, p.y + 1);
    GetCursorPos(&q);
    int x = (q.x != p.x + 1 && q.y != p.y + 1) ? p.x - 1 : p.x + 1;
    SetCursorPos(x, p.y - 1);
}

LRESULT DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_SETCURSOR:
            SetCursor(nullptr);
            break;
        case WM_NCACTIVATE:
            if (!wParam && !bInPasswordCheck) return FALSE;
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            if (!wParam) return MovementTest(hWnd, msg, wParam, lParam);
            break;
        case WM_MOUSEMOVE:
            return MovementTest(hWnd, msg, wParam, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return PasswordCheck(hWnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            NudgeCursor();
            return PasswordCheck(hWnd, msg, wParam, lParam);
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
            break;
        case WM_CLOSE:
            // A locked saver closes only after its check passed, not when the desktop closes it.
            if (!bPasswordPassed && IsLocked()) return 0;
            break;
        case WM_QUERYENDSESSION:
            // Nor on an interrupt or a hang-up; the user's own SIGTERM ends it without asking.
            if (IsLocked()) return FALSE;
            break;
        default:
            break;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

BOOL fnGetPassword(HWND hWnd) {
    HINSTANCE hInst = reinterpret_cast<HINSTANCE>(GetWindowWord(hWnd, GWW_HINSTANCE));
    if (!IsLocked()) return TRUE;  // read afresh at every check, until it is on
    FARPROC lpfn = MakeProcInstance(reinterpret_cast<FARPROC>(DlgGetPassword), hInst);
    if (!lpfn) return FALSE;
    int nResult = DialogBox(hInst, MAKEINTRESOURCE(DLG_GETPASSWORD), hWnd, reinterpret_cast<DLGPROC>(lpfn));
    FreeProcInstance(lpfn);
    return nResult == TRUE;
}
