// Lays every picture out on the off-screen display as the program loads it, with the scoreboard
// filled in, and saves the screen: a look at the pictures through the program's own loading path.
// Usage: preview OUT.png [256|16]   (display and size come from ZEPHYR_DISPLAY)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "director/saver.h"
#include "images/images.h"
#include "settings/settings.h"

// Returns 2 when the output name is missing, 1 when a picture does not load or the snapshot fails,
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview OUT.png [256|16]\n");
        return 2;
    }
    bool use256 = argc < 3 || std::strcmp(argv[2], "16") != 0;
    HINSTANCE inst = GetModuleInstance();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Preview";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "Preview", "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, inst, nullptr);
    HDC screen = GetDC(hwnd);
    HPALETTE pal = nullptr;
    // Loaded just for its palette, so the bitmap is deleted at once.
    if (use256) DeleteObject(LoadDIBitmap(inst, screen, MAKEINTRESOURCE(1199), &pal));
    if (pal) {
        SelectPalette(screen, pal, FALSE);
        RealizePalette(screen);
    }
    RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HBRUSH grey = CreateSolidBrush(RGB(64, 64, 64));
    FillRect(screen, &all, grey);
    DeleteObject(grey);

    hDCImage = CreateCompatibleDC(screen);
    std::strcpy(szMessage, "HARBOUR ROVERS.");
    SeedRandom(1);
    int x = 8, y = 8, rowHeight = 0;
    // Picture n is resource 1100 + n in 256 colours and 1130 + n in 16, so picture 11 is 1111 or
    // 1141.
    for (int n = 1; n <= 15; ++n) {
        HBITMAP bmp = use256 ? LoadDIBitmap(inst, screen, MAKEINTRESOURCE(1100 + n), &pal)
                             : LoadBitmap(inst, MAKEINTRESOURCE(1130 + n));
        if (!bmp) {
            std::fprintf(stderr, "preview: picture %d did not load\n", n);
            return 1;
        }
        BITMAP bm;
        GetObject(bmp, sizeof(bm), &bm);
        // Starts a new row below the tallest picture of this one. On a screen 640 wide, a picture
        // of 200 at x = 500 would reach 700, so it moves to x = 8.
        if (x + bm.bmWidth > all.right) {
            x = 8;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        HGDIOBJ old = SelectObject(hDCImage, bmp);
        // Runs while picture 11 is selected into hDCImage and before the blit, so anything drawn
        // into that DC is copied along.
        if (n == 11) ScoreBoard(screen);
        BitBlt(screen, x, y, bm.bmWidth, bm.bmHeight, hDCImage, 0, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(hDCImage, old);
        DeleteObject(bmp);
        x += bm.bmWidth + 8;
        if (bm.bmHeight > rowHeight) rowHeight = bm.bmHeight;
    }
    DeleteDC(hDCImage);
    ReleaseDC(hwnd, screen);
    if (pal) DeleteObject(pal);
    return ZephyrSnapshot(argv[1]) ? 0 : 1;
}
