/*
 * Composes a picture over the target's own pixels in memory and writes the result in one blit, so
 * no half-drawn state shows. The mask blacks out a hole in a copy of the background, its inverse
 * blacks out the picture's surroundings, and an OR joins the two. The caller's bitmap serves as
 * work space, so its pixels are saved first and restored last.
 */
#include "images.h"

void DrawMaskedBitmap(HDC hdc, HBITMAP hBitmap, int xStart, int yStart, HBITMAP hbmMask) {
    BITMAP bm{};  // stays empty when hBitmap is no bitmap
    POINT ptSize;

    HDC hdcTemp = CreateCompatibleDC(hdc);
    HBITMAP bmTempOld = static_cast<HBITMAP>(SelectObject(hdcTemp, hBitmap));
    GetObject(hBitmap, sizeof(BITMAP), &bm);
    ptSize.x = static_cast<SHORT>(bm.bmWidth);
    ptSize.y = static_cast<SHORT>(bm.bmHeight);
    DPtoLP(hdcTemp, &ptSize, 1);

    HDC hdcBack = CreateCompatibleDC(hdc);
    HDC hdcObject = CreateCompatibleDC(hdc);
    HDC hdcMem = CreateCompatibleDC(hdc);
    HDC hdcSave = CreateCompatibleDC(hdc);
    HBITMAP bmAndBack = CreateBitmap(ptSize.x, ptSize.y, 1, 1, nullptr);
    HBITMAP bmAndObject = CreateBitmap(ptSize.x, ptSize.y, 1, 1, nullptr);
    HBITMAP bmAndMem = CreateCompatibleBitmap(hdc, ptSize.x, ptSize.y);
    HBITMAP bmSave = CreateCompatibleBitmap(hdc, ptSize.x, ptSize.y);
    HBITMAP bmBackOld = static_cast<HBITMAP>(SelectObject(hdcBack, bmAndBack));
    HBITMAP bmObjectOld = static_cast<HBITMAP>(SelectObject(hdcObject, bmAndObject));
    HBITMAP bmMemOld = static_cast<HBITMAP>(SelectObject(hdcMem, bmAndMem));
    HBITMAP bmSaveOld = static_cast<HBITMAP>(SelectObject(hdcSave, bmSave));

    SetMapMode(hdcTemp, GetMapMode(hdc));

    // Keep the picture, to put it back at the end.
    BitBlt(hdcSave, 0, 0, ptSize.x, ptSize.y, hdcTemp, 0, 0, SRCCOPY);

    // The object mask: 1 where the mask is white, the picture transparent.
    HDC hdcScratch = CreateCompatibleDC(nullptr);
    HBITMAP bmScratchOld = static_cast<HBITMAP>(SelectObject(hdcScratch, hbmMask));
    BitBlt(hdcObject, 0, 0, ptSize.x, ptSize.y, hdcScratch, 0, 0, SRCCOPY);
    SelectObject(hdcScratch, bmScratchOld);
    DeleteDC(hdcScratch);

    // The inverse: 1 where the picture is opaque.
    BitBlt(hdcBack, 0, 0, ptSize.x, ptSize.y, hdcObject, 0, 0, NOTSRCCOPY);
    BitBlt(hdcMem, 0, 0, ptSize.x, ptSize.y, hdc, xStart, yStart, SRCCOPY);
    // Background stays where the mask is 1 and turns black where it is 0: 0x203040 AND white is
    // 0x203040, AND black is 0.
    BitBlt(hdcMem, 0, 0, ptSize.x, ptSize.y, hdcObject, 0, 0, SRCAND);
    BitBlt(hdcTemp, 0, 0, ptSize.x, ptSize.y, hdcBack, 0, 0, SRCAND);
    // One side is now black at each pixel, so OR yields the other: 0x203040 | 0 = 0x203040.
    BitBlt(hdcMem, 0, 0, ptSize.x, ptSize.y, hdcTemp, 0, 0, SRCPAINT);
    // The one write to the target.
    BitBlt(hdc, xStart, yStart, ptSize.x, ptSize.y, hdcMem, 0, 0, SRCCOPY);
    BitBlt(hdcTemp, 0, 0, ptSize.x, ptSize.y, hdcSave, 0, 0, SRCCOPY);

    // SelectObject returns the work bitmap it replaces, which can be deleted only once no DC holds
    // it.
    DeleteObject(SelectObject(hdcBack, bmBackOld));
    DeleteObject(SelectObject(hdcObject, bmObjectOld));
    DeleteObject(SelectObject(hdcMem, bmMemOld));
    DeleteObject(SelectObject(hdcSave, bmSaveOld));
    DeleteDC(hdcMem);
    DeleteDC(hdcBack);
    DeleteDC(hdcObject);
    DeleteDC(hdcSave);
    // hBitmap stays the caller's: deselected, not deleted.
    SelectObject(hdcTemp, bmTempOld);
    DeleteDC(hdcTemp);
}
