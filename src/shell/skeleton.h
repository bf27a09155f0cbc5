// The screen saver shell: start-up, mode dispatch, the saver window's default behaviour and the
// F1 help hook of dialogs.
#pragma once

#include "platform/win.h"

BOOL AppInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow, LPSTR lpszCmdLine);
BOOL DoConfigureDialog(HINSTANCE hInstance, BOOL bOwned);
LRESULT CALLBACK HelpMessageFilterHookFunction(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL fnGetPassword(HWND hWnd);

// From the other subsystems.
LRESULT CALLBACK ScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ScreenSaverConfigureDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL RegisterDialogClasses(HINSTANCE hInstance);
// The show's options, which a saver's command line may give after its switch (xscreensaver's
// settings of a hack): "-speed N" (0-2), "-effects-speed N" (0-9), "-pause N" (0-99), "-montage N"
// (1-99), "-opponent NAME" (up to 15 characters, quoted where it holds spaces), "-black-and-white"
// and "-no-black-and-white". Each wins over "control.ini" in GetIniSettings for this run, and is
// never stored. FALSE, with one line on standard error, for an option or a value it does not take.
BOOL SetShowOptions(LPCSTR lpszOptions);
