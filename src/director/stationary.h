// Stationary display, removal, image flow and the black screen.
#pragma once

#include "platform/win.h"

// bmImage from hBmImage; all zero when no picture is loaded.
void ReadPictureSize(void);

short DisplayImage(HWND hWnd, HDC hdc);
short RemoveImage(HWND hWnd);
short FirstFlow(HWND hWnd);
void ClearScreen(HWND hWnd, HDC hdc);
