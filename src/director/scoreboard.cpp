/*
 * Picks a random winning score for the home team and writes two rows, name left and score right,
 * into the bitmap already selected in hDCImage. A home score of 1 leaves the opponent 0, since
 * GetRandom never returns less than 1. The order of the random draws (scores, rows, home name)
 * decides what a given seed shows.
 */
#include "scoreboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../settings/settings.h"
#include "random.h"
#include "state.h"

// The home team always wins.
void ChooseScores(short* piHomeScore, short* piOppScore) {
    *piHomeScore = GetRandom(12);
    *piOppScore = *piHomeScore == 1 ? 0 : GetRandom(static_cast<short>(*piHomeScore - 1));
}

void ScoreBoard(HDC hdc) {
    short iHomeScore, iOppScore, iHRow, iORow;
    char bufferHome[3], bufferOpp[3];

    rcWork.left = 10;
    rcWork.right = 220;
    std::memset(&LogFont, 0, sizeof(LogFont));
    LogFont.lfHeight = 30;
    LogFont.lfWeight = FW_BOLD;
    LogFont.lfCharSet = DEFAULT_CHARSET;
    LogFont.lfOutPrecision = 0;
    LogFont.lfClipPrecision = 0;
    LogFont.lfQuality = 0;
    std::strcpy(LogFont.lfFaceName, "Arial");

    SetBkMode(hDCImage, TRANSPARENT);
    SetTextColor(hDCImage, RGB(255, 255, 255));
    HFONT hFont = CreateFontIndirect(&LogFont);
    HFONT hFontOld = static_cast<HFONT>(SelectObject(hDCImage, hFont));

    ChooseScores(&iHomeScore, &iOppScore);

    // The default is stored in szMessage itself, so later boards find it there.
    if (!szMessage[0]) std::strcpy(szMessage, "VISITORS       ");

    // An even draw puts either team on top; the rows span 20 to 50 and 55 to 85, so they never
    // overlap.
    if (GetRandom(2) == 2) {
        iHRow = 55;
        iORow = 20;
    } else {
        iHRow = 20;
        iORow = 55;
    }
    // Scores have one or two digits.
    std::snprintf(bufferHome, sizeof(bufferHome), "%d", std::clamp<int>(iHomeScore, 0, 99));
    std::snprintf(bufferOpp, sizeof(bufferOpp), "%d", std::clamp<int>(iOppScore, 0, 99));

    rcWork.top = iHRow;
    rcWork.bottom = iHRow + 30;
    DrawText(hDCImage, GetRandom(2) == 2 ? "ZEPHYR" : "CORVALE", -1, &rcWork, DT_SINGLELINE | DT_VCENTER);
    rcWork.top = iORow;
    rcWork.bottom = iORow + 30;
    DrawText(hDCImage, szMessage, -1, &rcWork, DT_SINGLELINE | DT_VCENTER);

    // Names are clipped at 220, so a long one cannot run into this column.
    rcWork.left = 226;
    rcWork.right = 265;
    rcWork.top = iHRow;
    rcWork.bottom = iHRow + 30;
    DrawText(hDCImage, bufferHome, -1, &rcWork, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    rcWork.top = iORow;
    rcWork.bottom = iORow + 30;
    DrawText(hDCImage, bufferOpp, -1, &rcWork, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);

    // The font must leave the context before it can be deleted.
    SelectObject(hDCImage, hFontOld);
    DeleteObject(hFont);
}
