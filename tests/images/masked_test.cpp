// Drawing a picture through its mask.
#include <gtest/gtest.h>

#include "images/images.h"

namespace {

constexpr COLORREF kBackground = RGB(10, 120, 200);
constexpr COLORREF kPicture = RGB(250, 200, 20);
constexpr int W = 40, H = 30;

class Masked : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZephyrSetDisplay(GetParam()));
        bitmaps = ZephyrLiveObjects(ZK_BITMAP);
        dcs = ZephyrLiveObjects(ZK_DC);
        screen = GetDC(nullptr);
        target = CreateCompatibleDC(screen);
        targetBmp = CreateCompatibleBitmap(screen, W, H);
        oldTarget = SelectObject(target, targetBmp);
        fill(target, 0, 0, W, H, kBackground);
    }
    void TearDown() override {
        SelectObject(target, oldTarget);
        DeleteObject(targetBmp);
        DeleteDC(target);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(ZephyrLiveObjects(ZK_BITMAP), bitmaps);
        EXPECT_EQ(ZephyrLiveObjects(ZK_DC), dcs);
    }
    static void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
        RECT rc{l, t, r, b};
        HBRUSH br = CreateSolidBrush(c);
        FillRect(dc, &rc, br);
        DeleteObject(br);
    }
    // A w x h bitmap of `color` with a black square at (2, 2)-(6, 6).
    HBITMAP picture(int w, int h, COLORREF color) {
        HBITMAP b = CreateCompatibleBitmap(screen, w, h);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, b);
        fill(dc, 0, 0, w, h, color);
        fill(dc, 2, 2, 6, 6, 0);
        SelectObject(dc, old);
        DeleteDC(dc);
        return b;
    }
    // A mask, white where `transparent` says so.
    template <typename F>
    HBITMAP mask(int w, int h, F transparent) {
        HBITMAP b = CreateCompatibleBitmap(screen, w, h);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, b);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(dc, x, y, transparent(x, y) ? RGB(255, 255, 255) : 0);
        SelectObject(dc, old);
        DeleteDC(dc);
        return b;
    }
    COLORREF at(int x, int y) { return GetPixel(target, x, y); }
    COLORREF pictureAt(HBITMAP b, int x, int y) {
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, b);
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    }
    COLORREF near(COLORREF c) {  // the colour as the display holds it
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP b = CreateCompatibleBitmap(screen, 1, 1);
        HGDIOBJ old = SelectObject(dc, b);
        SetPixel(dc, 0, 0, c);
        COLORREF r = GetPixel(dc, 0, 0);
        SelectObject(dc, old);
        DeleteObject(b);
        DeleteDC(dc);
        return r;
    }
    HDC screen, target;
    HBITMAP targetBmp;
    HGDIOBJ oldTarget;
    int bitmaps, dcs;
};

}  // namespace

TEST_P(Masked, OnlyTheMaskDecidesWhatShows) {
    HBITMAP pic = picture(10, 10, kPicture);
    HBITMAP leftHalf = mask(10, 10, [](int x, int) { return x >= 5; });  // right half transparent
    DrawMaskedBitmap(target, pic, 5, 5, leftHalf);
    EXPECT_EQ(at(5 + 1, 5 + 1), near(kPicture));
    EXPECT_EQ(at(5 + 3, 5 + 3), 0u);  // black inside the opaque area stays black
    EXPECT_EQ(at(5 + 7, 5 + 7), near(kBackground));
    EXPECT_EQ(at(4, 4), near(kBackground));
    EXPECT_EQ(at(15, 15), near(kBackground));
    DeleteObject(pic);
    DeleteObject(leftHalf);
}

TEST_P(Masked, BlackMaskCopiesWhiteMaskLeavesAlone) {
    HBITMAP pic = picture(10, 10, kPicture);
    HBITMAP black = mask(10, 10, [](int, int) { return false; });
    HBITMAP white = mask(10, 10, [](int, int) { return true; });
    DrawMaskedBitmap(target, pic, 0, 0, white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x, y), near(kBackground));
    DrawMaskedBitmap(target, pic, 0, 0, black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x, y), pictureAt(pic, x, y));
    DeleteObject(pic);
    DeleteObject(black);
    DeleteObject(white);
}

TEST_P(Masked, PartlyOutsideDrawsTheVisiblePartAndRestoresThePicture) {
    HBITMAP pic = picture(10, 10, kPicture);
    HBITMAP black = mask(10, 10, [](int, int) { return false; });
    DrawMaskedBitmap(target, pic, -4, -4, black);
    EXPECT_EQ(at(0, 0), 0u);  // picture (4, 4): inside its black square
    EXPECT_EQ(at(5, 5), near(kPicture));
    EXPECT_EQ(at(6, 6), near(kBackground));
    DrawMaskedBitmap(target, pic, W - 3, H - 3, black);
    EXPECT_EQ(at(W - 3, H - 3), near(kPicture));
    EXPECT_EQ(at(W - 1, H - 1), 0u);  // picture (2, 2): its black square
    // Twice at two places: drawn the same both times, the picture unchanged.
    DrawMaskedBitmap(target, pic, 12, 2, black);
    DrawMaskedBitmap(target, pic, 26, 14, black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(at(12 + x, 2 + y), at(26 + x, 14 + y));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            COLORREF expected = (x >= 2 && x < 6 && y >= 2 && y < 6) ? 0 : near(kPicture);
            ASSERT_EQ(pictureAt(pic, x, y), expected);
        }
    DeleteObject(pic);
    DeleteObject(black);
}

INSTANTIATE_TEST_SUITE_P(Displays, Masked,
                         testing::Values("headless:64x48x32", "headless:64x48x8", "headless:64x48x4"));
