// The choice of pictures, effects and directions.
#pragma once

#include "platform/win.h"

// The effects GetEffectParams chooses among: all eighteen for a display, the first twelve for a clear.
#define iKTXshow 18
#define iKTXclear 12

// Picture numbers 1, 6, 7, 8, 10 and 15 are the small pictures.
BOOL IsSmallPicture(short iPicture);

void GetImageChoice(HWND hWnd, short bNeedMask, short iForceChoice);
void GetEffectParams(short iValidEffects);
void GetDirectionParams(short iDirectionchosen);
