#include "settings.h"

#include <cstdio>

#include "../shell/state.h"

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
short xVelocInit;

static const char szDefaultOpponent[] = "VISITORS       ";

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

void WriteProfileInt(LPCSTR szSection, LPCSTR szKey, int i) {
    char achBuf[40];
    std::snprintf(achBuf, sizeof(achBuf), "%u", static_cast<unsigned>(static_cast<WORD>(i)));
    WritePrivateProfileString(szSection, szKey, achBuf, szIniFile);
}
