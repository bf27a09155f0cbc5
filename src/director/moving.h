// The crossing.
#pragma once

#include "platform/win.h"

// Sets up a crossing, then advances it one step per call.
void StartMove(HWND hWnd);
void MoveImage(HWND hWnd, HDC hDC);
