// Bitmap resources made into device bitmaps of the display's format.
#include "platform/gdi/dib.h"
#include "platform/win/gdi.h"
#include "platform/win/kernel.h"

// Finds and locks the packed bitmap resource, then has createDibBitmap build the result through a
// temporary memory DC. The result is null when the resource is not found or its data cannot be
// locked.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpszBitmap) {
    HRSRC res = FindResource(hInstance, lpszBitmap, RT_BITMAP);
    if (!res) return nullptr;
    HGLOBAL mem = LoadResource(hInstance, res);
    auto* packed = static_cast<const uint8_t*>(LockResource(mem));
    HBITMAP bitmap = nullptr;
    if (packed) {
        HDC dc = CreateCompatibleDC(nullptr);
        bitmap = platform::createDibBitmap(dc, packed, SizeofResource(hInstance, res));
        DeleteDC(dc);
    }
    FreeResource(mem);
    return bitmap;
}
