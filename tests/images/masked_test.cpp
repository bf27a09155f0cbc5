// Drawing a picture through its mask.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "images/images.h"

namespace {

// The 8-bit and 4-bit displays need not hold these colours exactly, so the tests compare pixels
// with near() of them.
constexpr COLORREF kBackground = RGB(10, 120, 200);
constexpr COLORREF kPicture = RGB(250, 200, 20);
constexpr int W = 40, H = 30;

// The parameter is a display string, so each test runs once for each colour depth listed at the
// end.
class Masked : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZephyrSetDisplay(GetParam()));
        // Counted before the fixture makes its own objects, so TearDown must free those before it
        // compares.
        bitmaps = ZephyrLiveObjects(ZK_BITMAP);
        dcs = ZephyrLiveObjects(ZK_DC);
        screen = GetDC(nullptr);
        target = CreateCompatibleDC(screen);
        // Made for the screen and not for target: a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with it would be monochrome too.
        targetBmp = CreateCompatibleBitmap(screen, W, H);
        oldTarget = SelectObject(target, targetBmp);
        fill(target, 0, 0, W, H, kBackground);
    }
    void TearDown() override {
        // Putting the old bitmap back frees targetBmp from the DC, without which it could not be
        // deleted.
        SelectObject(target, oldTarget);
        DeleteObject(targetBmp);
        DeleteDC(target);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(ZephyrLiveObjects(ZK_BITMAP), bitmaps);
        EXPECT_EQ(ZephyrLiveObjects(ZK_DC), dcs);
    }
    // The right and bottom edges are left out, as FillRect does: (2, 2)-(6, 6) paints columns and
    // rows 2 to 5, 16 pixels.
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
        // A bitmap can be in one DC at a time, so it must leave this one before DrawMaskedBitmap
        // can select it.
        SelectObject(dc, old);
        DeleteDC(dc);
        return b;
    }
    // A mask, white where `transparent` says so.
    template <typename F>
    HBITMAP mask(int w, int h, F transparent) {
        // The mask has the display's own depth and is not monochrome. It works because black and
        // white are all zeros and all ones once combined bit by bit.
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
    // Reads the picture itself, to tell whether a draw changed it. The bitmap must not be selected
    // into another DC at the time.
    COLORREF pictureAt(HBITMAP b, int x, int y) {
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, b);
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    }
    // Writes the colour to a 1 x 1 bitmap of the display's depth and reads it back, so an expected
    // value is rounded just as the drawn one was.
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
    // The picture's corner is at (5, 5), so these three points are picture pixels (1, 1), (3, 3)
    // and (7, 7): plain colour, black square, transparent half.
    EXPECT_EQ(at(5 + 1, 5 + 1), near(kPicture));
    EXPECT_EQ(at(5 + 3, 5 + 3), 0u);  // black inside the opaque area stays black
    EXPECT_EQ(at(5 + 7, 5 + 7), near(kBackground));
    // (4, 4) and (15, 15) lie just outside the area drawn, which runs from 5 to 14 each way.
    EXPECT_EQ(at(4, 4), near(kBackground));
    EXPECT_EQ(at(15, 15), near(kBackground));
    DeleteObject(pic);
    DeleteObject(leftHalf);
}

TEST_P(Masked, BlackMaskCopiesWhiteMaskLeavesAlone) {
    HBITMAP pic = picture(10, 10, kPicture);
    HBITMAP black = mask(10, 10, [](int, int) { return false; });
    HBITMAP white = mask(10, 10, [](int, int) { return true; });
    // The white mask has to come first, while the target is still plain background. After the
    // black one the picture would be there and this check could not hold.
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
    // Target (x, y) shows picture (x + 4, y + 4): (5, 5) is the picture's last pixel (9, 9), and
    // (6, 6) is already beyond it.
    DrawMaskedBitmap(target, pic, -4, -4, black);
    EXPECT_EQ(at(0, 0), 0u);  // picture (4, 4): inside its black square
    EXPECT_EQ(at(5, 5), near(kPicture));
    EXPECT_EQ(at(6, 6), near(kBackground));
    // Placed at (37, 27), so only the picture's first three columns and rows fit into the 40 x 30
    // target.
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
            // After four draws the picture must hold just what picture() painted, since drawing
            // alters it on the way and has to restore it.
            COLORREF expected = (x >= 2 && x < 6 && y >= 2 && y < 6) ? 0 : near(kPicture);
            ASSERT_EQ(pictureAt(pic, x, y), expected);
        }
    DeleteObject(pic);
    DeleteObject(black);
}

TEST_P(Masked, APictureThatIsNoBitmapDrawsNothing) {
    HBITMAP black = mask(10, 10, [](int, int) { return false; });
    HBITMAP pic = picture(10, 10, kPicture);
    // The handle keeps its value but names no bitmap any more, a different case from the null
    // handle below.
    DeleteObject(pic);  // a stale handle
    DrawMaskedBitmap(target, pic, 0, 0, black);
    DrawMaskedBitmap(target, nullptr, 0, 0, black);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(at(x, y), near(kBackground));
    DeleteObject(black);
}

// One observed copy: where it went, where it came from and how the two were combined.
struct Blit {
    HDC dst, src;
    int x, y, w, h, xs, ys;
    DWORD rop;
};
// The observer captures nothing, so it leaves its records here.
std::vector<Blit> g_blits;

TEST_P(Masked, NineWholeRectangleCopiesInOrderAndOneWriteToTheTarget) {
    HBITMAP pic = picture(7, 5, kPicture);
    HBITMAP half = mask(7, 5, [](int x, int) { return x >= 3; });
    // The test runs once for each display, and records of an earlier run would shift the indices.
    g_blits.clear();
    ZephyrObserveBlits([](HDC d, int x, int y, int w, int h, HDC s, int xs, int ys, int, int, DWORD rop) {
        g_blits.push_back(Blit{d, s, x, y, w, h, xs, ys, rop});
    });
    DrawMaskedBitmap(target, pic, -2, 3, half);
    // The observer goes before the checks, since a failed ASSERT leaves the test at once and would
    // leave it installed.
    ZephyrObserveBlits(nullptr);
    ASSERT_EQ(g_blits.size(), 9u);
    const Blit* b = g_blits.data();
    // The work contexts are not known beforehand, so the first four copies name them. The table
    // below then checks that later copies use the same ones in the right roles.
    HDC temp = b[0].src, save = b[0].dst, object = b[1].dst, scratch = b[1].src, back = b[2].dst, mem = b[3].dst;
    // Where the mask is black, object is 0 and back is all ones: the background becomes 0, the
    // picture stays, and the OR gives the picture. Where it is white, the background stays, the
    // picture becomes 0, and the OR gives the background.
    const struct {
        HDC dst, src;
        DWORD rop;
    } expected[] = {
        {save, temp, SRCCOPY},       // keep the picture
        {object, scratch, SRCCOPY},  // the object mask from the mask
        {back, object, NOTSRCCOPY},  // its inverse
        {mem, target, SRCCOPY},      // the background
        {mem, object, SRCAND},       // the picture's shape cut out of it
        {temp, back, SRCAND},        // the transparent area cut out of the picture
        {mem, temp, SRCPAINT},       // the two combined
        {target, mem, SRCCOPY},      // shown
        {temp, save, SRCCOPY},       // the picture put back
    };
    int writesToTarget = 0;
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(b[i].dst, expected[i].dst) << i;
        EXPECT_EQ(b[i].src, expected[i].src) << i;
        EXPECT_EQ(b[i].rop, expected[i].rop) << i;
        // The full 7 x 5 is copied even though two columns fall left of the target.
        EXPECT_EQ(b[i].w, 7) << i;
        EXPECT_EQ(b[i].h, 5) << i;
        // Copy 3 reads the target and copy 7 writes it, so these two carry the offset (-2, 3). The
        // others run between work contexts from (0, 0) to (0, 0).
        const bool atTarget = i == 3 ? (b[i].xs == -2 && b[i].ys == 3 && b[i].x == 0 && b[i].y == 0)
                            : i == 7 ? (b[i].x == -2 && b[i].y == 3 && b[i].xs == 0 && b[i].ys == 0)
                                     : (b[i].x == 0 && b[i].y == 0 && b[i].xs == 0 && b[i].ys == 0);
        EXPECT_TRUE(atTarget) << i;
        writesToTarget += b[i].dst == target;
    }
    // The steps in between stay in the work contexts, so the target goes from the old state to the
    // finished one in a single copy.
    EXPECT_EQ(writesToTarget, 1);
    // Six distinct work contexts, none of them the target.
    std::set<HDC> work{temp, save, object, scratch, back, mem};
    EXPECT_EQ(work.size(), 6u);
    EXPECT_EQ(work.count(target), 0u);
    DeleteObject(pic);
    DeleteObject(half);
}

INSTANTIATE_TEST_SUITE_P(Displays, Masked,
                         testing::Values("headless:64x48x32", "headless:64x48x8", "headless:64x48x4"));
