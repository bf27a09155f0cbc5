// TEMPORARY until the drawing services land.
#include "platform/core/internal.h"
#include "platform/win/gdi.h"
#include "platform/gdi/colors.h"
namespace platform {
// The table is static, so the pointer stays valid after the return, and its 256 entries start as
// zero.
const uint32_t* hardwarePalette() { static uint32_t p[256]; return p; }
}
HDC GetDC(HWND) { return nullptr; }
int ReleaseDC(HWND, HDC) { return 1; }
int FillRect(HDC, LPCRECT, HBRUSH) { return 1; }
HGDIOBJ GetStockObject(int) { return nullptr; }
