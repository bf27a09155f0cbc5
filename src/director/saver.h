// The show director's drawing state, show state and the routines of the show's events.
#pragma once

#include "fxeffect/fxeffect.h"
#include "platform/win.h"

// Drawing state, held by the saver window from creation to destruction.
extern HDC hDCImage;
extern HDC hDCMask;
extern HBITMAP hBmMono;
extern HBITMAP hBmImage;
extern HBITMAP hBmMask;
extern HPALETTE hPalImage;
extern BITMAP bmImage;
extern short cxSize;
extern short cySize;
extern FXEFFECT fx;

// Show state.
extern short bVeryFirstTime;
extern short bFirstTime;
extern short bTileAll;
extern short bStartMove;
extern short bMoveImage;
extern short bMoveDone;
extern short bStartRandom;
extern short bRandomSplat;
extern short bSmallSplat;
extern short iSplatCount;
extern short iSplatFactor;
extern short iSplatConstant;
extern short iSmallChoice;
extern short bStartQuilt;
extern short bQuiltSplat;
extern short bQuiltFinish;
extern short bGoCirrus;
extern short yQuiltNumber;
extern short xQPos, yQPos, xQPosInit;
extern short bWholeScreen;
extern short bFirstShot;
extern short bFirstPass;
extern DWORD dwPassTimer;
extern short iEffectsOption;
extern short iGenusFudge;

// Picture, effect and direction choice state.
extern short bGenusUse;
extern short bUse256bmps;
extern short iImagechoice, iImagelast, iImagelastlast;
extern short iDispEffect, iDisplast, iDisplastlast;
extern short iDirection;
#define iKTXshow 18
#define iKTXclear 12

// Where the last stationary picture stands, and the crossing's state.
extern short iX, iY;
extern short xPos, yPos;
extern short iMoveDirection;
extern short nGravity;

extern LOGFONT LogFont;
extern RECT rcWork;

// A uniformly distributed integer from 1 to iupper (at least 1).
short GetRandom(short iupper);
// Seeds the generator; the saver does it once, with the low 16 bits of the clock.
void SeedRandom(WORD seed);

// Picture numbers 1, 6, 7, 8, 10 and 15 are the small pictures.
BOOL IsSmallPicture(short iPicture);

// bmImage from hBmImage; all zero when no picture is loaded.
void ReadPictureSize(void);

// Choices.
void GetImageChoice(HWND hWnd, short bNeedMask, short iForceChoice);
void GetEffectParams(short iValidEffects);
void GetDirectionParams(short iDirectionchosen);

// Stationary display, removal, image flow and the black screen.
short DisplayImage(HWND hWnd, HDC hdc);
short RemoveImage(HWND hWnd);
short FirstFlow(HWND hWnd);
void ClearScreen(HWND hWnd, HDC hdc);

// The crossing.
void StartMove(HWND hWnd);
void MoveImage(HWND hWnd, HDC hDC);

// Montage and quilt.
void RandomSplat(HWND hWnd, HDC hdc);
void QuiltSplat(HWND hWnd, HDC hdc);

// Draws the final scores of a board: the home team's 1 to 12, the opponent's fewer.
void ChooseScores(short* piHomeScore, short* piOppScore);
// Writes a final score onto the scoreboard picture held by hDCImage.
void ScoreBoard(HDC hdc);

// A line of the show's trace, built only while the trace is on: `fields` is a printf format of
// JSON members.
void ShowTrace(const char* kind, const char* fields, ...);
