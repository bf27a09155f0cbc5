// The saver window's procedure.
#include "director/saver.h"
#include "settings/settings.h"
#include "shell/skeleton.h"

short xVelocInit;

LRESULT CALLBACK ScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefScreenSaverProc(hWnd, msg, wParam, lParam);
}

HDC hDCImage;
HDC hDCMask;
HBITMAP hBmMono;
HBITMAP hBmImage;
HBITMAP hBmMask;
HPALETTE hPalImage;
BITMAP bmImage;
short cxSize;
short cySize;
