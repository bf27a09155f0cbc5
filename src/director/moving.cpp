// The crossing: a picture glides across the black screen, rising or sinking, and bounces.
#include "moving.h"

#include "../settings/settings.h"
#include "choices.h"
#include "random.h"
#include "state.h"
#include "stationary.h"
#include "trace.h"

// Runs one crossing through shared globals. StartMove loads a picture, puts it just outside the
// left or right edge and draws its height, speed and drift; each MoveImage call then advances it
// one step, paints it and blackens the strips it uncovered. bMoveDone tells the caller that the
// picture has left.
void StartMove(HWND hWnd) {
    GetImageChoice(hWnd, 0, 0);
    ReadPictureSize();
    iMoveDirection = GetRandom(2);
    xPos = iMoveDirection == 1 ? static_cast<short>(-bmImage.bmWidth) : cxSize;
    yPos = GetRandom(static_cast<short>(cySize - bmImage.bmHeight - 1));
    xVelocInit = nSpeed < 1 ? 1 : nSpeed;
    nGravity = static_cast<short>(GetRandom(5) - 2);
    ShowTrace("crossing", "\"dir\":%d,\"y\":%d", iMoveDirection, yPos);
}

void MoveImage(HWND hWnd, HDC hDC) {
    // Nothing to move: the crossing is over at once.
    if (!hBmImage) {
        bMoveDone = 1;
        return;
    }
    const short bmWidth = static_cast<short>(bmImage.bmWidth), bmHeight = static_cast<short>(bmImage.bmHeight);
    const short xPosOld = xPos, yPosOld = yPos;
    yPos = static_cast<short>(yPos + nGravity);
    xPos = static_cast<short>(iMoveDirection == 1 ? xPos + xVelocInit : xPos - xVelocInit);
    BitBlt(hDC, xPos, yPos, bmWidth, bmHeight, hDCImage, 0, 0, SRCCOPY);

    // Black over what the new frame leaves of the old one.
    HBRUSH hBlack = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT rcFill;
    if (iMoveDirection == 1) rcFill = RECT{xPosOld, yPosOld, xPos, yPosOld + bmHeight + 2};
    else rcFill = RECT{xPos + bmWidth, yPosOld, xPosOld + bmWidth, yPosOld + bmHeight + 2};
    FillRect(hDC, &rcFill, hBlack);
    // The second strip lies above a sinking picture or below a rising one; with no vertical change
    // it is empty.
    rcFill.left = iMoveDirection == 1 ? xPosOld : xPos;
    rcFill.right = xPosOld + bmWidth;
    if (yPos > yPosOld) {
        rcFill.top = yPosOld;
        rcFill.bottom = yPos;
    } else {
        rcFill.top = yPos + bmHeight;
        rcFill.bottom = yPosOld + bmHeight;
    }
    FillRect(hDC, &rcFill, hBlack);

    if (yPos + bmHeight > cySize) nGravity = static_cast<short>(-nGravity);
    // The top turns the picture back only while it is still entering from its side; later it may
    // rise out of sight.
    if (yPos <= 0 && (iMoveDirection == 1 ? xPos < 0 : xPos + bmWidth >= cxSize)) nGravity = static_cast<short>(-nGravity);
    // Strict comparisons, since a crossing starts at exactly -bmWidth or cxSize.
    if (xPos > cxSize || xPos < -bmWidth || yPos + bmHeight <= 0) bMoveDone = 1;
}
