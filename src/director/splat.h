// Montage and quilt.
#pragma once

#include "platform/win.h"

void RandomSplat(HWND hWnd, HDC hdc);
void QuiltSplat(HWND hWnd, HDC hdc);
