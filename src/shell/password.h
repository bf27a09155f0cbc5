// The password lock: the stored form of the password and its check.
#pragma once

#include "platform/win.h"

// The older stored form, a scramble of the upper-cased password; still read so that files
// written with it unlock. Each works in place and keeps the length.
void ConvertString(LPSTR s);
void Encrypt(LPSTR s);
BOOL TwiddleBits(LPSTR pc, WORD k);

// "ScreenSaver"/"Password" of "control.ini" holds a salted hash of the upper-cased password, an
// empty value for the empty password, or the older scramble. Both calls take a typed entry,
// letter case ignored, and wipe it before they return.
BOOL PasswordMatchesStored(LPSTR lpszEntry);
BOOL StorePassword(LPSTR lpszEntry);
// Has the screen locked with the stored password before the saver shows anything; from then on
// the check keeps that password when the file is broken or gone. FALSE when the file cannot be
// read (told on standard error): the screen is not locked then.
BOOL LockScreen(void);

// The dialogs: the prompt (ends TRUE for the right password), the invalid-password box above it,
// and Change Password (ends TRUE when a password was stored).
BOOL CALLBACK DlgGetPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DlgInvalidPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DlgChangePassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs a dialog template modally under hOwner through a callable instance of its procedure;
// -1 when it cannot be shown.
int RunDialog(HWND hOwner, LPCSTR lpszTemplate, DLGPROC lpProc);
