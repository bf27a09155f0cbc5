// Resources, string table, profile files, strings and clocks.
#pragma once

#include "platform/win/base.h"

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_DIALOG MAKEINTRESOURCE(5)

// Program entry: WinMain is the program's; RunWinMain is called from main().
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
typedef int(PASCAL* WINMAINPROC)(HINSTANCE, HINSTANCE, LPSTR, int);
int RunWinMain(int argc, char** argv, WINMAINPROC winMain);

// The program's own module instance.
HINSTANCE GetModuleInstance(void);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpszProc);

// Resources compiled into the executable register themselves at start-up.
struct RESOURCEENTRY {
    UINT type;  // 2 bitmap, 5 dialog
    UINT id;
    const void* data;
    DWORD size;
};
struct STRINGENTRY {
    UINT id;
    LPCSTR text;
};
void RegisterResources(const RESOURCEENTRY* entries, int count);
// Resources known by a name instead of an integer id; FindResource ignores the name's letter case.
struct NAMEDRESOURCEENTRY {
    UINT type;
    LPCSTR name;
    const void* data;
    DWORD size;
};
void RegisterNamedResources(const NAMEDRESOURCEENTRY* entries, int count);
void RegisterStrings(const STRINGENTRY* entries, int count);

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType);
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hrsrc);
void* LockResource(HGLOBAL hglb);
BOOL FreeResource(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);
DWORD SizeofResource(HINSTANCE hInstance, HRSRC hrsrc);
int LoadString(HINSTANCE hInstance, UINT idResource, LPSTR lpszBuffer, int cbBuffer);

// Profile (INI) files. A bare file name lives in the configuration folder. A file that cannot be
// read whole (not a regular file, not readable, larger than 1 MB) reads as empty and is not
// written; ZephyrProfileState (zephyr.h) tells what the last call met.
UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename);
int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                            int cbReturnBuffer, LPCSTR lpszFilename);
BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename);

// Files. _lcreat creates or truncates a file for writing and never follows a symbolic link
// (a link planted in a shared folder must not redirect the write). A bare name is created in
// the cache folder ($XDG_CACHE_HOME/zephyr, else ~/.cache/zephyr, made 0700) with mode 0600; a
// name with a slash is used as given.
typedef int HFILE;
#define HFILE_ERROR (-1)
HFILE _lcreat(LPCSTR lpszFilename, int fnAttribute);
UINT _lwrite(HFILE hf, const void* lpBuffer, UINT cbBuffer);
HFILE _lclose(HFILE hf);

// Strings, ANSI character set.
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int lstrlen(LPCSTR lpszString);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR AnsiUpper(LPSTR lpszString);
LPSTR AnsiLower(LPSTR lpszString);

// Clocks: one clock, real or virtual, in milliseconds since start.
DWORD timeGetTime(void);
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);
