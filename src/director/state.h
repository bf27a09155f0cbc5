// The show's state, by the phase of the show it serves; each group names the files that write it.
#pragma once

#include "../fxeffect/fxeffect.h"
#include "platform/win.h"

// Whole show: written by saver.cpp and pacing.cpp (fxDelay: bBreakOut, bKeyDown, pCurrMousePos).
extern POINT pFirstMousePos;  // the cursor's reference and last sampled positions, screen coordinates
extern POINT pCurrMousePos;
extern short bBreakOut;  // set at a break-out, cleared by the director
extern short bKeyDown;   // 1 for a key or mouse button, 0 for a movement
extern short bFirstShot;
extern short bFirstPass;
extern DWORD dwPassTimer;
extern short iEffectsOption;

// Choice: written by choices.cpp, bGenusUse by saver.cpp and stationary.cpp, bUse256bmps by saver.cpp.
extern short bGenusUse;
extern short bUse256bmps;
extern short iImagechoice, iImagelast, iImagelastlast;
extern short iDispEffect, iDisplast, iDisplastlast;
extern short iDirection;
extern short iGenusFudge;

// Drawing: written by saver.cpp, choices.cpp, stationary.cpp and scoreboard.cpp (LogFont, rcWork).
extern HDC hDCImage;  // the contexts and pictures are held from the window's creation to its destruction
extern HDC hDCMask;
extern HBITMAP hBmMono;
extern HBITMAP hBmImage;
extern HBITMAP hBmMask;
extern HPALETTE hPalImage;
extern BITMAP bmImage;
extern short cxSize;
extern short cySize;
extern FXEFFECT fx;
extern short bTileAll;
extern short bWholeScreen;
extern short iX, iY;  // where the last stationary picture stands
extern LOGFONT LogFont;
extern RECT rcWork;

// Opening: written by saver.cpp and stationary.cpp.
extern short bVeryFirstTime;
extern short bFirstTime;

// Crossing: written by saver.cpp and moving.cpp; its speed, xVelocInit, comes with the settings.
extern short bStartMove;
extern short bMoveImage;
extern short bMoveDone;
extern short xPos, yPos;
extern short iMoveDirection;
extern short nGravity;

// Montage: written by saver.cpp, iSplatCount by splat.cpp too.
extern short bStartRandom;
extern short bRandomSplat;
extern short bSmallSplat;
extern short iSplatCount;
extern short iSplatFactor;
extern short iSplatConstant;
extern short iSmallChoice;

// Quilt: written by saver.cpp and splat.cpp.
extern short bStartQuilt;
extern short bQuiltSplat;
extern short bQuiltFinish;
extern short bGoCirrus;
extern short yQuiltNumber;
extern short xQPos, yQPos, xQPosInit;
