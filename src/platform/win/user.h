// Windows, messages, timers, focus, cursor, hooks and dialogs.
#pragma once

#include "platform/win/base.h"

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_QUERYNEWPALETTE 0x030F
// Values from here up are free for an application's own messages and those below belong to the
// system, so a private message is numbered WM_USER + n.
#define WM_USER 0x0400

// WM_ACTIVATE states.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// System commands.
#define SC_CLOSE 0xF060
// Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so a handler masks them off
// before comparing: 0xF142 & 0xFFF0 gives 0xF140.
#define SC_SCREENSAVE 0xF140

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_BORDER 0x00800000L
// Contains WS_BORDER: 0x00C00000 is 0x00800000 plus 0x00400000. A test for a caption has to
// compare the whole mask, as a window with only a border also gives a nonzero result.
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_TABSTOP 0x00010000L
#define WS_GROUP 0x00020000L
#define WS_EX_TOPMOST 0x00000008L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_SAVEBITS 0x0800

// Window words and longs.
#define GWL_WNDPROC (-4)
// The built-in indexes are negative so that they cannot meet the offsets of a window's own extra
// bytes, which count up from 0.
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_PENWINDOWS 41

// PeekMessage options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Hooks.
#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_SCROLLBAR 5

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F12 0x7B

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;

// The fields run in the exact reverse of CreateWindowEx's parameters, from lpvParam back to
// dwExStyle. Height therefore precedes width and y precedes x, which matters to an initialiser
// that goes by position.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Filled by BeginPaint and handed back to EndPaint, so it has to live for the whole of one paint.
// rcPaint bounds the part that needs drawing.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Classes and windows.
BOOL RegisterClass(const WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpvParam);
HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpvParam);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
HWND GetParent(HWND hWnd);
UINT_PTR GetWindowWord(HWND hWnd, int nIndex);  // wide enough for a handle
LONG GetWindowLong(HWND hWnd, int nIndex);
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
// Marks the update region as valid. A WM_PAINT handler that neither calls it nor passes the
// message to DefWindowProc is sent WM_PAINT again and again.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
int GetSystemMetrics(int nIndex);

// Focus and activation.
HWND GetFocus(void);
HWND SetFocus(HWND hWnd);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hWnd);

// Messages.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
// Returns at once, with FALSE when nothing waits, so a loop can draw between messages, where
// GetMessage would block. It hands over WM_QUIT like an ordinary message, so the loop must test
// for it, whereas GetMessage returns 0 for it.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT uMsgFilterMin, UINT uMsgFilterMax, UINT wRemoveMsg);
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the WM_CHAR that belongs to a WM_KEYDOWN, so a message loop calls it before
// DispatchMessage on the same message.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
UINT RegisterWindowMessage(LPCSTR lpsz);
// The sign bit says the key is down, so a negative result means held; the lowest bit is the toggle
// state of keys such as VK_CAPITAL.
SHORT GetKeyState(int nVirtKey);

// Timers.
UINT SetTimer(HWND hWnd, UINT idTimer, UINT uTimeout, FARPROC tmprc);
BOOL KillTimer(HWND hWnd, UINT idTimer);

// Cursor.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR hcur);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpszIcon);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpszCursor);

// Hooks and callable instances.
HOOKPROC SetWindowsHook(int idHook, HOOKPROC hkprc);
BOOL UnhookWindowsHook(int idHook, HOOKPROC hkprc);
// Passes the call on to the hook installed earlier; lplpfnNextHook is the address of the variable
// that holds what SetWindowsHook returned.
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

// Dialog and message box results, and message box styles.
#define IDOK 1
#define IDCANCEL 2
#define MB_OK 0x0000
#define MB_ICONHAND 0x0010

// Modal dialogs and message boxes.
int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT uType);
// lpszTemplate carries either a name or a number cast to a pointer, which suits the two kinds of
// dialog key in ids.h: DLG_HELP is text, DLG_GETPASSWORD is 2001. The call does not return until
// the dialog has ended.
int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
