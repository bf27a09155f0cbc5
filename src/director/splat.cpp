// The montage, pictures thrown onto the screen through their masks, and the quilt, rows of
// scaled pictures.
#include "splat.h"

#include "../images/images.h"
#include "../settings/settings.h"
#include "random.h"
#include "state.h"
#include "stationary.h"

// Draws the current picture through its mask at (x, y). The masked drawing wants both bitmaps
// free of any context, so 1 x 1 placeholders stand in for them meanwhile.
static void DrawThroughMask(HDC hdc, int x, int y) {
    if (!hBmImage || !hBmMask) return;
    HBITMAP hbmPlaceImage = CreateBitmap(1, 1, 1, 1, nullptr);
    HBITMAP hbmPlaceMask = CreateBitmap(1, 1, 1, 1, nullptr);
    HBITMAP hbmImage = static_cast<HBITMAP>(SelectObject(hDCImage, hbmPlaceImage));
    HBITMAP hbmMask = static_cast<HBITMAP>(SelectObject(hDCMask, hbmPlaceMask));
    DrawMaskedBitmap(hdc, hbmImage, x, y, hbmMask);
    SelectObject(hDCImage, hbmImage);
    SelectObject(hDCMask, hbmMask);
    DeleteObject(hbmPlaceImage);
    DeleteObject(hbmPlaceMask);
}

void RandomSplat(HWND hWnd, HDC hdc) {
    ++iSplatCount;
    ReadPictureSize();
    short ix = GetRandom(cxSize);
    short iy = GetRandom(cySize);
    DrawThroughMask(hdc, ix - bmImage.bmWidth / 2, iy - bmImage.bmHeight / 2);
}

// The drawn size of the picture at scale nQuiltFudge, truncated.
static void ScaledSize(float nQuiltFudge, short& xWidth, short& yHeight) {
    xWidth = static_cast<short>(static_cast<double>(bmImage.bmWidth) * nQuiltFudge);
    yHeight = static_cast<short>(static_cast<double>(bmImage.bmHeight) * nQuiltFudge);
}

void QuiltSplat(HWND hWnd, HDC hdc) {
    ReadPictureSize();
    // Without a picture there is nothing to lay down, and no row would ever fill.
    if (!hBmImage) {
        bQuiltFinish = 1;
        return;
    }
    // At least a pixel, or rows on a screen shorter than their count would never move on.
    const short iRowHeight = static_cast<short>(cySize / yQuiltNumber > 0 ? cySize / yQuiltNumber : 1);
    float nQuiltFudge = static_cast<float>(iRowHeight) / static_cast<float>(bmImage.bmHeight);
    short xWidth, yHeight;
    ScaledSize(nQuiltFudge, xWidth, yHeight);

    if (xQPos <= 0) xQPos = static_cast<short>(-GetRandom(static_cast<short>(xWidth - 5)));
    if (yQuiltNumber == 1) {
        if (xWidth > cxSize) {
            nQuiltFudge = static_cast<float>(cxSize) / static_cast<float>(bmImage.bmWidth);
            ScaledSize(nQuiltFudge, xWidth, yHeight);
        }
        xQPos = static_cast<short>((cxSize - xWidth) / 2);
        yQPos = static_cast<short>((cySize - yHeight) / 2);
        bQuiltFinish = 1;
    }

    if (bCirrus || bGoCirrus) {
        DrawThroughMask(hdc, xQPos, yQPos);
        xWidth = static_cast<short>(bmImage.bmWidth);
    } else {
        StretchBlt(hdc, xQPos, yQPos, xWidth, yHeight, hDCImage, 0, 0, bmImage.bmWidth, bmImage.bmHeight, SRCCOPY);
    }
    // A row of pictures scaled to nothing would never fill.
    if (xWidth < 1) xWidth = 1;
    xQPos = static_cast<short>(xQPos + xWidth);

    if (xQPos > cxSize) {
        xQPos = static_cast<short>(-GetRandom(static_cast<short>(-xQPosInit)));
        yQPos = static_cast<short>(yQPos + iRowHeight);
    }
    if (yQPos >= cySize) bQuiltFinish = 1;
}
