// The setup dialog's procedure and its preparation hook.
#include "shell/skeleton.h"

BOOL RegisterDialogClasses(HINSTANCE hInstance) { return TRUE; }  // all controls are standard ones

BOOL CALLBACK ScreenSaverConfigureDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) { return FALSE; }
