// The scoreboard picture's final score.
#pragma once

#include "platform/win.h"

// Draws the final scores of a board: the home team's 1 to 12, the opponent's fewer.
void ChooseScores(short* piHomeScore, short* piOppScore);
// Writes a final score onto the scoreboard picture held by hDCImage.
void ScoreBoard(HDC hdc);
