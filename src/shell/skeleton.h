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
