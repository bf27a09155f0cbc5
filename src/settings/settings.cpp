#include "settings/settings.h"

#include <cstdio>

#include "shell/skeleton.h"

const char szSplatsName[] = "Random Splats";
const char szSpeedName[] = "Speed";
const char szSpeedEffectsName[] = "Effects Speed";
const char szPauseName[] = "Pause";
const char szIsCirrus[] = "Cirrus Problem";
const char szMsgName[] = "Opponent";

short nSplatsMax;
short nSpeed;
short nSpeedEffects;
short nPause;
short bPassword;
short bCirrus;
char szMessage[16];

static const char szDefaultOpponent[] = "VISITORS       ";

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

void GetIniSettings(void) {
    nSplatsMax = static_cast<short>(GetPrivateProfileInt(szAppName, szSplatsName, 25, szIniFile));
    nSpeed = static_cast<short>(GetPrivateProfileInt(szAppName, szSpeedName, 1, szIniFile));
    nSpeedEffects = static_cast<short>(GetPrivateProfileInt(szAppName, szSpeedEffectsName, 3, szIniFile));
    nPause = static_cast<short>(GetPrivateProfileInt(szAppName, szPauseName, 4, szIniFile));
    bPassword = static_cast<short>(IsPasswordProtected());
    xVelocInit = nSpeed;
    bCirrus = static_cast<short>(GetPrivateProfileInt(szAppName, szIsCirrus, 0, szIniFile));
    GetPrivateProfileString(szAppName, szMsgName, szDefaultOpponent, szMessage, sizeof(szMessage), szIniFile);
    IsIniFileReadable();  // the setup dialog runs on the defaults then, and says so
}

BOOL IsIniFileReadable(void) {
    char szPath[512], szReason[128], szLine[700];
    if (ZephyrProfileState(szPath, sizeof(szPath), szReason, sizeof(szReason)) != ZPS_UNREADABLE) return TRUE;
    std::snprintf(szLine, sizeof(szLine), "cannot read the settings in %s: %s", szPath, szReason);
    ZephyrReport(szLine);
    return FALSE;
}

// Any stored value that reads as a number other than 0 is on. Cutting the number to a flag's
// 16 bits first would make 65536 off here but on for the running saver.
BOOL IsPasswordProtected(void) { return GetPrivateProfileInt(szAppName, szIsPassword, 0, szIniFile) != 0; }

void WriteProfileInt(LPCSTR szSection, LPCSTR szKey, int i) {
    char achBuf[40];
    std::snprintf(achBuf, sizeof(achBuf), "%u", static_cast<unsigned>(static_cast<WORD>(i)));
    WritePrivateProfileString(szSection, szKey, achBuf, szIniFile);
}
