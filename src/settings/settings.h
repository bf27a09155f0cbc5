// The settings store: the saver's keys in "control.ini" and the shell strings.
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
extern short xVelocInit;  // the moving image's speed; the director's

void GetIniEntries(void);
void GetIniSettings(void);
// Whether "PWProtected" is on now; the setup dialog (through bPassword, 0 or 1) and the running
// saver's password check both ask this.
BOOL IsPasswordProtected(void);
// Whether the last read of the settings file could use it: it was read whole as text, or there is
// none (the defaults). Otherwise one line on standard error names the file and says why, and the
// read gave the defaults.
BOOL IsIniFileReadable(void);
void WriteProfileInt(LPCSTR szSection, LPCSTR szKey, int i);

// Controls of the setup dialog.
#define ID_SPEED 201
#define ID_EFFECTSSPEED 202
#define ID_SPLATS 204
#define ID_PAUSE 205
#define ID_PASSWORDPROTECTED 208
#define ID_SETPASSWORD 209
#define ID_HELP 210
#define ID_ABOUT 211
#define ID_VIDEOMODE 212
#define ID_OPPONENT 213
#define ID_CIRRUS 299

BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
