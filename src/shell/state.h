// The shell's state: the instance, the main window, the help hook, and the shell strings with
// what the shell reads of the settings file. Written by skeleton.cpp as the program starts.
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

// Loads the shell strings above.
void GetIniEntries(void);
// Whether "PWProtected" is on now; the setup dialog (through bPassword, 0 or 1) and the running
// saver's password check both ask this.
BOOL IsPasswordProtected(void);
// Whether the last read of the settings file could use it: it was read whole as text, or there is
// none (the defaults). Otherwise one line on standard error names the file and says why, and the
// read gave the defaults.
BOOL IsIniFileReadable(void);
