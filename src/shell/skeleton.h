// The screen saver shell: start-up, mode dispatch, the saver window's default behaviour and the
// F1 help hook of dialogs.
#pragma once

#include "platform/win.h"

extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern char szAppName[40];
extern char szName[40];
extern UINT MyHelpMessage;
extern HOOKPROC fpMessageFilter;
extern HOOKPROC fnNextMsgFilterHookFunc;

// Shell strings from the string table (capacities count the terminating zero).
extern char szIsPassword[22];
extern char szIniFile[13];
extern char szScreenSaver[22];
extern char szPassword[16];
extern char szDifferentPW[255];
extern char szChangePW[30];
extern char szBadOldPW[255];
extern char szNoHelpMemory[255];
extern char szHelpFile[13];

// String table ids.
#define IDS_ISPASSWORD 1000
#define IDS_INIFILE 1001
#define IDS_SCREENSAVER 1002
#define IDS_PASSWORD 1003
#define IDS_DIFFERENTPW 1004
#define IDS_CHANGEPW 1005
#define IDS_BADOLDPW 1006
#define IDS_APPNAME 1007
#define IDS_NOHELPMEMORY 1008
#define IDS_HELPFILE 1009

// Dialog templates.
#define DLG_CHANGEPASSWORD 2000
#define DLG_GETPASSWORD 2001
#define DLG_INVALIDPASSWORD 2002
#define DLG_SCRNSAVECONFIGURE 2003

BOOL AppInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow, LPSTR lpszCmdLine);
BOOL DoConfigureDialog(HINSTANCE hInstance, BOOL bOwned);
LRESULT CALLBACK HelpMessageFilterHookFunction(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL fnGetPassword(HWND hWnd);

// From the other subsystems.
LRESULT CALLBACK ScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ScreenSaverConfigureDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL RegisterDialogClasses(HINSTANCE hInstance);
