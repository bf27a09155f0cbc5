// Basic types, handles, records and helpers shared by every part of the platform API.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int16_t SHORT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef int* LPINT;
typedef DWORD COLORREF;

// Message parameters are wide enough for a handle or a pointer on this host.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define CALLBACK
#define WINAPI
#define FAR
#define NEAR
#define PASCAL

// Handles are opaque: a table index, a generation and a kind packed into one value.
#define ZEPHYR_DECLARE_HANDLE(name) \
    struct name##__ {               \
        int unused;                 \
    };                              \
    typedef struct name##__* name

ZEPHYR_DECLARE_HANDLE(HWND);
ZEPHYR_DECLARE_HANDLE(HDC);
ZEPHYR_DECLARE_HANDLE(HINSTANCE);
ZEPHYR_DECLARE_HANDLE(HBITMAP);
ZEPHYR_DECLARE_HANDLE(HBRUSH);
ZEPHYR_DECLARE_HANDLE(HFONT);
ZEPHYR_DECLARE_HANDLE(HPALETTE);
ZEPHYR_DECLARE_HANDLE(HICON);
ZEPHYR_DECLARE_HANDLE(HCURSOR);
ZEPHYR_DECLARE_HANDLE(HMENU);
ZEPHYR_DECLARE_HANDLE(HRSRC);
ZEPHYR_DECLARE_HANDLE(HGLOBAL);
typedef void* HGDIOBJ;
typedef void* HANDLE;
typedef HINSTANCE HMODULE;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(CALLBACK* HOOKPROC)(int, WPARAM, LPARAM);
typedef void(CALLBACK* FARPROC)(void);  // any procedure, cast to its real type to call

struct POINT {
    SHORT x;
    SHORT y;
};
typedef POINT* LPPOINT;

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
