// The settings store: the saver's keys in "control.ini".
#pragma once

#include "platform/win.h"

extern const char szSplatsName[];
extern const char szSpeedName[];
extern const char szSpeedEffectsName[];
extern const char szPauseName[];
extern const char szIsCirrus[];
extern const char szMsgName[];

extern short nSplatsMax;
extern short nSpeed;
extern short nSpeedEffects;
extern short nPause;
extern short bPassword;
extern short bCirrus;
extern char szMessage[16];
extern short xVelocInit;  // the moving image's speed, from nSpeed; StartMove keeps it at 1 or more

void GetIniSettings(void);
void WriteProfileInt(LPCSTR szSection, LPCSTR szKey, int i);

BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
