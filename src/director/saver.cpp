// The saver window's procedure.
#include "settings/settings.h"
#include "shell/skeleton.h"

short xVelocInit;

LRESULT CALLBACK ScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefScreenSaverProc(hWnd, msg, wParam, lParam);
}
