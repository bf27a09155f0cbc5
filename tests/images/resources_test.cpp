// The bitmap resources compiled into the program.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win.h"

namespace {

struct Size {
    int width, height;
};
// Indexed by picture number, with an unused entry 0, so that n fits the ids 1100 + n, 1130 + n and
// 1160 + n. A mask has the size of its picture, which drawing through it relies on.
const Size kSizes[16] = {{0, 0},     {120, 94},  {239, 204}, {200, 282}, {320, 146}, {241, 189},
                         {160, 73},  {100, 141}, {120, 102}, {195, 193}, {98, 97},   {276, 136},
                         {194, 238}, {389, 111}, {273, 166}, {136, 83}};
// Compressed pictures: 1-6, 8 and 11 (RLE8 and RLE4); masks: all but 1, 9, 10 and 12-15 (RLE8).
bool pictureCompressed(int n) { return n <= 6 || n == 8 || n == 11; }
bool maskCompressed(int n) { return n != 1 && n != 9 && n != 10 && n < 12; }

// Gives the DIB header at the start of the resource, or null when there is no such resource.
const BITMAPINFOHEADER* header(int id) {
    HRSRC r = FindResource(GetModuleInstance(), MAKEINTRESOURCE(id), RT_BITMAP);
    if (!r) return nullptr;
    // Loads each id once and keeps it for the rest of the program, so the pointers stay good
    // between calls. The id is the index and must be below 2000.
    static HGLOBAL held[2000];
    if (!held[id]) held[id] = LoadResource(GetModuleInstance(), r);
    return static_cast<const BITMAPINFOHEADER*>(LockResource(held[id]));
}

void expectDib(int id, int width, int height, int bits, DWORD compression) {
    // Adds the id to a failure message, as the same checks run for 46 resources.
    SCOPED_TRACE(id);
    const BITMAPINFOHEADER* h = header(id);
    // A failure here leaves this helper only, so the caller goes on with the next resource.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, width);
    EXPECT_EQ(h->biHeight, height);
    EXPECT_EQ(h->biPlanes, 1);
    EXPECT_EQ(h->biBitCount, bits);
    EXPECT_EQ(h->biCompression, compression);
    // The count is written out and not left at 0, which in a DIB would also mean a full table.
    EXPECT_EQ(h->biClrUsed, bits == 8 ? 256u : 16u);
    EXPECT_EQ(h->biClrImportant, h->biClrUsed);
    EXPECT_EQ(h->biXPelsPerMeter, 0);
    EXPECT_EQ(h->biYPelsPerMeter, 0);
}

}  // namespace

TEST(Resources, EveryPictureMaskAndThePalettePictureHasItsSizeAndCompression) {
    for (int n = 1; n <= 15; ++n) {
        expectDib(1100 + n, kSizes[n].width, kSizes[n].height, 8, pictureCompressed(n) ? BI_RLE8 : BI_RGB);
        expectDib(1130 + n, kSizes[n].width, kSizes[n].height, 4, pictureCompressed(n) ? BI_RLE4 : BI_RGB);
        expectDib(1160 + n, kSizes[n].width, kSizes[n].height, 8, maskCompressed(n) ? BI_RLE8 : BI_RGB);
    }
    expectDib(1199, 100, 100, 8, BI_RGB);
    EXPECT_EQ(FindResource(GetModuleInstance(), MAKEINTRESOURCE(1116), RT_BITMAP), nullptr);
}

TEST(Resources, All256ColourResourcesShareThePalettePicturesTable) {
    const BITMAPINFOHEADER* palette = header(1199);
    ASSERT_NE(palette, nullptr);
    // The colours follow the 40-byte header directly, and 256 of them at 4 bytes make the 1024
    // bytes compared below.
    auto table = [](const BITMAPINFOHEADER* h) { return reinterpret_cast<const BYTE*>(h) + 40; };
    for (int n = 1; n <= 15; ++n)
        for (int id : {1100 + n, 1160 + n}) {
            const BITMAPINFOHEADER* h = header(id);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(std::memcmp(table(h), table(palette), 1024), 0) << id;
        }
}

TEST(Resources, MasksAreBlackAndWhiteAndThreeOfThemWhollyOpaque) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
    int bitmaps = ZephyrLiveObjects(ZK_BITMAP);
    HDC dc = CreateCompatibleDC(nullptr);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        HBITMAP mask = LoadBitmap(GetModuleInstance(), MAKEINTRESOURCE(1160 + n));
        ASSERT_NE(mask, nullptr);
        HGDIOBJ old = SelectObject(dc, mask);
        // White pixels are transparent and black ones opaque. Any third colour would mix picture
        // and background bit by bit when drawn.
        int white = 0, other = 0;
        for (int y = 0; y < kSizes[n].height; ++y)
            for (int x = 0; x < kSizes[n].width; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (c == RGB(255, 255, 255)) ++white;
                else if (c != 0) ++other;
            }
        EXPECT_EQ(other, 0);
        // Masks 3, 7 and 11 have no white at all, so their pictures show as full rectangles.
        if (n == 3 || n == 7 || n == 11) {
            EXPECT_EQ(white, 0);
        }
        // The mask must leave the DC before it can be deleted, or the bitmap count at the end
        // would not match.
        SelectObject(dc, old);
        DeleteObject(mask);
    }
    DeleteDC(dc);
    EXPECT_EQ(ZephyrLiveObjects(ZK_BITMAP), bitmaps);
}
