// The show director's drawing state and shared helpers.
#pragma once

#include "platform/win.h"

extern HDC hDCImage;
extern HDC hDCMask;
extern HBITMAP hBmMono;
extern HBITMAP hBmImage;
extern HBITMAP hBmMask;
extern HPALETTE hPalImage;
extern BITMAP bmImage;
extern short cxSize;
extern short cySize;

extern LOGFONT LogFont;
extern RECT rcWork;

// A uniformly distributed integer from 1 to iupper (at least 1).
short GetRandom(short iupper);
// Seeds the generator; the saver does it once, with the low 16 bits of the clock.
void SeedRandom(WORD seed);

// Draws the final scores of a board: the home team's 1 to 12, the opponent's fewer.
void ChooseScores(short* piHomeScore, short* piOppScore);
// Writes a final score onto the scoreboard picture held by hDCImage.
void ScoreBoard(HDC hdc);
