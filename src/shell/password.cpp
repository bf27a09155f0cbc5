// The password lock's dialogs.
#include "shell/skeleton.h"

BOOL CALLBACK DlgGetPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) { return FALSE; }
