/*
 * Defines the globals through which the director's steps hand the show's progress from one timer
 * tick to the next. Those without an initializer start at zero or null.
 */
#include "state.h"

POINT pFirstMousePos;
POINT pCurrMousePos;
short bBreakOut;
short bKeyDown;
short bFirstShot;
short bFirstPass = 1;
DWORD dwPassTimer;
short iEffectsOption;

short bGenusUse;
short bUse256bmps;
short iImagechoice, iImagelast, iImagelastlast;
short iDispEffect, iDisplast, iDisplastlast;
short iDirection;
short iGenusFudge = 1;

HDC hDCImage;
HDC hDCMask;
HBITMAP hBmMono;
HBITMAP hBmImage;
HBITMAP hBmMask;
HPALETTE hPalImage;
BITMAP bmImage;
short cxSize;
short cySize;
FXEFFECT fx;
short bTileAll;
short bWholeScreen;
short iX, iY;
LOGFONT LogFont;
RECT rcWork;

// Set from the start, bFirstTime makes the first tick that draws choose effect 1, the stationary
// cycle, whatever number came up.
short bVeryFirstTime = 1;
short bFirstTime = 1;

short bStartMove = 1;
short bMoveImage;
short bMoveDone;
short xPos, yPos;
short iMoveDirection;
short nGravity;

short bStartRandom = 1;
short bRandomSplat;
short bSmallSplat;
short iSplatCount;
short iSplatFactor;
short iSplatConstant;
short iSmallChoice;

short bStartQuilt = 1;
short bQuiltSplat;
short bQuiltFinish;
short bGoCirrus;
short yQuiltNumber;
short xQPos, yQPos, xQPosInit;
