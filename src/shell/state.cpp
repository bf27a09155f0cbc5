/*
 * Holds the shell's shared globals, fills the text ones from the string table, and uses the loaded
 * names to look up settings in the INI file.
 */
#include "state.h"

#include <cstdio>

#include "../resources/ids.h"

HINSTANCE hMainInstance;
HWND hMainWindow;
// GetIniEntries does not fill this, yet IsPasswordProtected uses it as the section name, so it
// must be set separately beforehand.
char szAppName[40];
char szName[40];
UINT MyHelpMessage;
HOOKPROC fpMessageFilter;
HOOKPROC fnNextMsgFilterHookFunc;

char szIsPassword[22];
char szIniFile[13];
char szScreenSaver[22];
char szPassword[16];
char szDifferentPW[255];
char szChangePW[30];
char szBadOldPW[255];
char szNoHelpMemory[255];
char szHelpFile[13];

// Needs hMainInstance set first, and must run before IsPasswordProtected, which reads szIsPassword
// and szIniFile. LoadString cuts text that exceeds its buffer: szIniFile keeps at most 12
// characters.
void GetIniEntries(void) {
    LoadString(hMainInstance, IDS_ISPASSWORD, szIsPassword, sizeof(szIsPassword));
    LoadString(hMainInstance, IDS_INIFILE, szIniFile, sizeof(szIniFile));
    LoadString(hMainInstance, IDS_SCREENSAVER, szScreenSaver, sizeof(szScreenSaver));
    LoadString(hMainInstance, IDS_PASSWORD, szPassword, sizeof(szPassword));
    LoadString(hMainInstance, IDS_DIFFERENTPW, szDifferentPW, sizeof(szDifferentPW));
    LoadString(hMainInstance, IDS_CHANGEPW, szChangePW, sizeof(szChangePW));
    LoadString(hMainInstance, IDS_BADOLDPW, szBadOldPW, sizeof(szBadOldPW));
    LoadString(hMainInstance, IDS_HELPFILE, szHelpFile, sizeof(szHelpFile));
    LoadString(hMainInstance, IDS_NOHELPMEMORY, szNoHelpMemory, sizeof(szNoHelpMemory));
}

// Any stored value that reads as a number other than 0 is on. Cutting the number to a flag's
// 16 bits first would make 65536 off here but on for the running saver.
BOOL IsPasswordProtected(void) { return GetPrivateProfileInt(szAppName, szIsPassword, 0, szIniFile) != 0; }

BOOL IsIniFileReadable(void) {
    // The longest message fits: 28 + 511 + 2 + 127 = 668 characters plus the terminating zero,
    // under 700.
    char szPath[512], szReason[128], szLine[700];
    if (ZephyrProfileState(szPath, sizeof(szPath), szReason, sizeof(szReason)) != ZPS_UNREADABLE) return TRUE;
    std::snprintf(szLine, sizeof(szLine), "cannot read the settings in %s: %s", szPath, szReason);
    ZephyrReport(szLine);
    return FALSE;
}
