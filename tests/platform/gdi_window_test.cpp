// Window device contexts: drawing lands in the window's backing at its client origin, clipped to
// the window, and reaches the composed screen.
#include <cstring>
#include <vector>

#include "gdi_test_util.h"

using gditest::GdiFixture;
using gditest::MemBitmap;

namespace {

// A top-level window at (10, 5), 30 x 20, with a child at (4, 3), 10 x 8, of its client area.
class WindowDc : public GdiFixture {
protected:
    explicit WindowDc(int bpp = 32) : GdiFixture(bpp) {}
    // The order matters: the base opens the display first, and the class must be registered before
    // a window can be created from it.
    void SetUp() override {
        GdiFixture::SetUp();
        gditest::registerKeepingClass();
        // A popup without a border has its client area at the window's origin, so client (x, y) of
        // this window is screen (x + 10, y + 5). For the child it is (x + 14, y + 8).
        top = CreateWindowEx(0, gditest::kKeepingClass, "", WS_POPUP | WS_VISIBLE, 10, 5, 30, 20, nullptr, nullptr, nullptr,
                             nullptr);
        child = CreateWindowEx(0, gditest::kKeepingClass, "", WS_CHILD | WS_VISIBLE, 4, 3, 10, 8, top, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(child, nullptr);
        // Their class does not erase, so both windows are given a known dark blue that later
        // checks can expect wherever a test has not drawn.
        paint(top, RGB(0, 0, 128));
        paint(child, RGB(0, 0, 128));
    }
    // Destroying the top window destroys its child too, which leaves no window using the class
    // when it is unregistered. The base comes last so that its leak count sees everything
    // released.
    void TearDown() override {
        DestroyWindow(top);
        UnregisterClass(gditest::kKeepingClass, nullptr);
        GdiFixture::TearDown();
    }
    // The rectangle is larger than either window and relies on clipping to fill just the one
    // given.
    static void paint(HWND h, COLORREF c) {
        HDC dc = GetDC(h);
        HBRUSH br = CreateSolidBrush(c);
        RECT r{0, 0, 100, 100};
        FillRect(dc, &r, br);
        DeleteObject(br);
        ReleaseDC(h, dc);
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

// The same windows on an 8-bit display, where colours go through a palette.
class WindowDc8 : public WindowDc {
protected:
    WindowDc8() : WindowDc(8) {}
};

TEST_F(WindowDc, DrawingIsClippedToTheWindowAndReachesTheScreen) {
    ZephyrScreenPixel(0, 0);  // present what is there, so that later changes must be reported
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT huge{-100, -100, 100, 100};
    EXPECT_TRUE(FillRect(dc, &huge, red));
    DeleteObject(red);
    // The child covers screen pixels x 14-23, y 8-15.
    for (int y = 4; y < 27; ++y)
        for (int x = 8; x < 42; ++x) {
            // The child is tested first when choosing the expected colour because it lies on top
            // of its parent. The scan also takes in a margin around the top window, which must
            // stay black.
            bool inChild = x >= 14 && x < 24 && y >= 8 && y < 16;
            bool inTop = x >= 10 && x < 40 && y >= 5 && y < 25;
            DWORD want = inChild ? 0xFF0000 : inTop ? 0x000080 : 0x000000;
            ASSERT_EQ(ZephyrScreenPixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 0), CLR_INVALID) << "outside the child";
    // SetPixel returns the colour it actually set. Client (2, 2) of the child is screen (16, 10).
    EXPECT_EQ(SetPixel(dc, 2, 2, RGB(0, 255, 0)), RGB(0, 255, 0));
    EXPECT_EQ(ZephyrScreenPixel(16, 10), 0x00FF00u);
    // The failed release leaves the context held, so releasing it through its own window still
    // succeeds.
    EXPECT_EQ(ReleaseDC(top, dc), 0) << "released by the wrong window";
    EXPECT_EQ(ReleaseDC(child, dc), 1);
}

TEST_F(WindowDc, BitmapsCannotBeSelectedIntoAWindowContext) {
    HDC dc = GetDC(top);
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    // The refused bitmap is not held by the context, so it can be deleted at once.
    EXPECT_EQ(SelectObject(dc, bm), nullptr);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    ReleaseDC(top, dc);
}

TEST_F(WindowDc, TransfersToAndFromWindowsClipToTheWindow) {
    MemBitmap pic(8, 8, 32);
    pic.fill(0x00FF00);
    HDC dc = GetDC(top);
    ZephyrScreenPixel(0, 0);
    // Half outside the client area at the bottom right.
    EXPECT_TRUE(BitBlt(dc, 26, 16, 8, 8, pic.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(ZephyrScreenPixel(36, 21), 0x00FF00u);
    EXPECT_EQ(ZephyrScreenPixel(39, 24), 0x00FF00u);
    EXPECT_EQ(ZephyrScreenPixel(40, 24), 0u) << "drawn past the window";
    EXPECT_EQ(ZephyrScreenPixel(39, 25), 0u) << "drawn past the window";

    // Fetching from the window: pixels beyond its client area keep what the bitmap had.
    MemBitmap back(8, 8, 32);
    back.fill(0x123456);
    // Bitmap (x, y) reads client (x - 2, y + 18). Columns 0 and 1 fall left of the window and rows
    // from 2 on fall below it, so (2, 0) and (2, 1) are fetched and (2, 2) is not.
    EXPECT_TRUE(BitBlt(back.dc, 0, 0, 8, 8, dc, -2, 18, SRCCOPY));
    EXPECT_EQ(back.at(1, 0), 0x123456u);
    EXPECT_EQ(back.at(2, 0), 0x000080u);
    EXPECT_EQ(back.at(2, 1), 0x000080u);
    EXPECT_EQ(back.at(2, 2), 0x123456u);
    ReleaseDC(top, dc);

    // A child's context reads and writes only the child.
    HDC cdc = GetDC(child);
    MemBitmap grab(12, 10, 32);
    grab.fill(0x654321);
    // Starting at -1 puts a one-pixel frame around the 10 x 8 child: (1, 1) and (10, 8) are its
    // corners, (0, 0) and (11, 9) lie outside.
    EXPECT_TRUE(BitBlt(grab.dc, 0, 0, 12, 10, cdc, -1, -1, SRCCOPY));
    EXPECT_EQ(grab.at(0, 0), 0x654321u);
    EXPECT_EQ(grab.at(1, 1), 0x000080u);
    EXPECT_EQ(grab.at(10, 8), 0x000080u);
    EXPECT_EQ(grab.at(11, 9), 0x654321u);
    ReleaseDC(child, cdc);
}

TEST_F(WindowDc, TextOnAWindowStaysInsideTheChild) {
    HDC dc = GetDC(child);
    LOGFONT lf{};
    lf.lfHeight = 16;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    ZephyrScreenPixel(0, 0);
    // The rectangle reaches past the child on all four sides, so it is the window that has to clip
    // the text.
    RECT r{-20, -4, 60, 20};
    DrawText(dc, "WWWWWWWWWWWW", -1, &r, DT_SINGLELINE);
    int white = 0;
    for (int y = 4; y < 27; ++y)
        for (int x = 8; x < 42; ++x) {
            DWORD p = ZephyrScreenPixel(x, y);
            bool inChild = x >= 14 && x < 24 && y >= 8 && y < 16;
            if (!inChild) {
                ASSERT_EQ(p, x >= 10 && x < 40 && y >= 5 && y < 25 ? 0x000080u : 0u) << x << "," << y;
            }
            // Counts pure white only, so blended glyph edges do not add to it.
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(white, 0);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(child, dc);
}

TEST_F(WindowDc8, TheScreenShowsRealisedPaletteColours) {
    HDC dc = GetDC(top);
    // LOGPALETTE already has room for one entry, which is all this palette needs.
    struct {
        LOGPALETTE lp;
    } p{};
    p.lp.palVersion = 0x300;
    p.lp.palNumEntries = 1;
    p.lp.palPalEntry[0] = PALETTEENTRY{0x20, 0x90, 0x60, PC_RESERVED};
    HPALETTE pal = CreatePalette(&p.lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    // Realizing comes before the fill so that the colour is in the hardware palette when the brush
    // is drawn. The result is the number of entries that were mapped.
    EXPECT_EQ(RealizePalette(dc), 1u);
    HBRUSH br = CreateSolidBrush(RGB(0x20, 0x90, 0x60));
    RECT r{0, 0, 3, 3};
    FillRect(dc, &r, br);
    DeleteObject(br);
    // Screen (11, 6) is client (1, 1), the middle of the 3 x 3 square.
    EXPECT_EQ(ZephyrScreenPixel(11, 6), 0x209060u);
    // The old palette goes back first, so the new one is no longer selected when it is deleted.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(top, dc);
    DeleteObject(pal);
}

}  // namespace
