// Drawing services: device contexts and their objects, raster operations between every pair
// of formats, clipping against both surfaces, stretching, fills, pixels and palettes.
#include <cstring>
#include <memory>
#include <vector>

#include "gdi_test_util.h"
#include "platform/gdi/colors.h"

using gditest::GdiFixture;
using gditest::MemBitmap;

namespace {

// Draws on small memory bitmaps through the GDI calls and compares raw pixel values, return codes
// and handles with tables or with a model worked out beside the call. The fixture class picks the
// display: Gdi takes the default one, while Gdi8 and Gdi4 ask for 8 and 4 bits per pixel, where
// pixels are palette indices. maskOf and expectedRop form the reference that the transfer tests
// share. They usually copy the target's pixels before the call, because the expected result
// depends on the old contents. The only state kept in this code between calls is g_seen, which the
// observer callback fills and its test clears first.
class Gdi : public GdiFixture {};
class Gdi8 : public GdiFixture {
protected:
    // The tests on this fixture rely on a palette display, with static colours at indices 0 to 9
    // and 246 to 255 and room for realised colours between them.
    Gdi8() : GdiFixture(8) {}
};
class Gdi4 : public GdiFixture {
protected:
    // The nearest-colour test asserts that a compatible bitmap really has 4 bits here, since its
    // expected indices mean nothing at another depth.
    Gdi4() : GdiFixture(4) {}
};

// Gives the pixel value with all colour bits set. It cuts a complement back to the pixel's width,
// so the inverse of 0x5A at 8 bits is 0xA5 and not 0xFFFFFFA5. At 32 bits only the low 24 count.
// Any depth other than 32, 8 or 4 is treated as monochrome.
uint32_t maskOf(int bpp) { return bpp == 32 ? 0xFFFFFF : bpp == 8 ? 0xFF : bpp == 4 ? 0x0F : 1; }

// The raster operations as boolean functions of destination and source bits.
uint32_t expectedRop(DWORD rop, uint32_t d, uint32_t s, uint32_t mask) {
    // The operations work on raw values, so on indexed formats they combine indices and not
    // colours: painting 0x9 over 0x5 at 4 bits gives index 0xD, whatever colour that is.
    switch (rop) {
        case SRCCOPY: return s;
        case NOTSRCCOPY: return ~s & mask;
        case SRCAND: return d & s;
        case SRCPAINT: return d | s;
        case SRCINVERT: return d ^ s;
        case BLACKNESS: return 0;
        case WHITENESS: return mask;
    }
    // This value is wider than 24 bits, so an operation missing from the switch cannot match a
    // real pixel and the test fails.
    return 0xDEADBEEF;
}

// ---------------------------------------------------------------------------------------------
// Raster operations within one format.

struct RopCase {
    int bpp;
    // The two source values are laid out as a checkerboard, and the two target values below
    // likewise.
    uint32_t src[2];
    uint32_t dst[2];
};

// Builds fresh bitmaps for each pairing of format and operation, so that no result feeds the next
// one, then checks the whole target against expectedRop.
TEST_F(Gdi, RasterOpsOnEveryFormatCombineSourceAndTargetBits) {
    const RopCase cases[] = {
        {32, {0x123456, 0xFF00FF}, {0x0F0F0F, 0xA5A5A5}},
        {8, {0x5A, 0xFF}, {0x3C, 0x81}},
        {4, {0x9, 0xF}, {0x5, 0x6}},
        {1, {1, 0}, {0, 1}},
    };
    const DWORD rops[] = {SRCCOPY, NOTSRCCOPY, SRCAND, SRCPAINT, SRCINVERT, BLACKNESS, WHITENESS};
    for (const RopCase& c : cases) {
        for (DWORD rop : rops) {
            // 37 columns so that the rows are longer than the vector blocks and have a tail.
            MemBitmap src(37, 3, c.bpp), dst(39, 5, c.bpp);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 37; ++x) src.set(x, y, c.src[(x + y) & 1]);
            // Since x * 3 has the parity of x, this is a checkerboard too. The transfer's offset
            // of (1, 1) keeps the parity, so src[0] meets dst[0] and src[1] meets dst[1]. SRCAND
            // at 8 bits then expects 0x5A & 0x3C = 0x18 and 0xFF & 0x81 = 0x81.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 39; ++x) dst.set(x, y, c.dst[(x * 3 + y) & 1]);
            // The old target has to be saved before the call, because it is both an operand of the
            // operation and the expected value outside the rectangle.
            std::vector<uint32_t> before = dst.pixels();
            ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 37, 3, src.dc, 0, 0, rop)) << c.bpp << " " << std::hex << rop;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 39; ++x) {
                    uint32_t d = before[static_cast<size_t>(y * 39 + x)];
                    // The rectangle covers columns 1 to 37 and rows 1 to 3, which leaves a border
                    // one pixel wide on each side. A write past the end of a row or one row too
                    // many shows up there.
                    bool inside = x >= 1 && x < 38 && y >= 1 && y < 4;
                    uint32_t want = inside ? expectedRop(rop, d, c.src[(x - 1 + y - 1) & 1], maskOf(c.bpp)) : d;
                    ASSERT_EQ(dst.at(x, y), want)
                        << "bpp " << c.bpp << " rop " << std::hex << rop << " at " << std::dec << x << "," << y;
                }
        }
    }
}

TEST_F(Gdi, UnknownRasterOpAndMissingContextsFail) {
    MemBitmap a(4, 4, 32), b(4, 4, 32);
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, b.dc, 0, 0, 0x00BB0226));  // MERGEPAINT is not drawn
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, b.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    // The handle value is kept after the context is deleted. A transfer must refuse it both as
    // source and as target, just as it refuses null.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, gone, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(gone, 0, 0, 4, 4, a.dc, 0, 0, SRCCOPY));
    // Operations without a source need none.
    EXPECT_TRUE(BitBlt(a.dc, 0, 0, 4, 4, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(a.at(3, 3), 0xFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Monochrome conversions: what masked drawing is made of.

struct ToMonoCase {
    int bpp;
    COLORREF bk;          // the source DC's background colour
    uint32_t pixels[3];   // raw source pixels
    uint8_t expected[3];  // 1 where the pixel is the background colour
};

// The background colour is first brought to the source's format, then compared for equality. Near
// misses count as different at 32 bits: 0xFFFFFE is not white. On indexed formats the colour
// becomes its nearest index, so RGB(250, 250, 250) matches index 15 at 4 bits.
TEST_F(Gdi, ColourToMonochromeGivesOneWhereTheSourceIsItsBackgroundColour) {
    const ToMonoCase cases[] = {
        {32, RGB(255, 255, 255), {0xFFFFFF, 0x000000, 0xFFFFFE}, {1, 0, 0}},
        {32, RGB(0x12, 0x34, 0x56), {0x123456, 0x563412, 0xFFFFFF}, {1, 0, 0}},
        {8, RGB(255, 255, 255), {255, 0, 7}, {1, 0, 0}},
        {8, RGB(255, 0, 0), {249, 1, 255}, {1, 0, 0}},   // bright red is static entry 249
        {4, RGB(255, 255, 255), {15, 0, 7}, {1, 0, 0}},
        {4, RGB(250, 250, 250), {15, 7, 8}, {1, 0, 0}},  // nearest of the 16 colours is white
    };
    for (const ToMonoCase& c : cases) {
        MemBitmap src(3, 1, c.bpp), mono(3, 1, 1);
        for (int x = 0; x < 3; ++x) src.set(x, 0, c.pixels[x]);
        // The colour is set on the source context. The monochrome target's own colours play no
        // part in this direction.
        SetBkColor(src.dc, c.bk);
        ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
        for (int x = 0; x < 3; ++x) EXPECT_EQ(mono.at(x, 0), c.expected[x]) << c.bpp << " pixel " << x;
    }
}

struct FromMonoCase {
    int bpp;
    COLORREF text, bk;  // the target DC's colours
    // For indexed formats these are indices, for 32 bits they are 0xRRGGBB values.
    uint32_t zero, one;  // raw target pixels they become
};

// Bits are turned into colours before the raster operation combines them with the target. With
// text RGB(1, 2, 3) and background RGB(200, 100, 50), a set bit under SRCAND over 0x5A5A5A gives
// 0xC86432 & 0x5A5A5A = 0x484012.
TEST_F(Gdi, MonochromeToColourTakesTheTargetsTextAndBackgroundColours) {
    const FromMonoCase cases[] = {
        {32, RGB(0, 0, 0), RGB(255, 255, 255), 0x000000, 0xFFFFFF},
        {32, RGB(1, 2, 3), RGB(200, 100, 50), 0x010203, 0xC86432},
        {8, RGB(0, 0, 0), RGB(255, 255, 255), 0, 255},
        {8, RGB(0, 0, 255), RGB(0, 255, 0), 252, 250},
        {4, RGB(0, 0, 0), RGB(255, 255, 255), 0, 15},
        {4, RGB(128, 0, 0), RGB(0, 0, 250), 1, 12},
    };
    for (const FromMonoCase& c : cases) {
        for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT}) {
            MemBitmap mono(2, 1, 1), dst(2, 1, c.bpp);
            mono.set(0, 0, 0);
            mono.set(1, 0, 1);
            // The value 0x05 fits in 4 bits, so one start value serves both indexed formats. It
            // has mixed bits, so that SRCAND and SRCPAINT can be told from a plain copy.
            uint32_t start = c.bpp == 32 ? 0x5A5A5A : 0x05;
            dst.fill(start);
            SetTextColor(dst.dc, c.text);
            SetBkColor(dst.dc, c.bk);
            ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, mono.dc, 0, 0, rop));
            EXPECT_EQ(dst.at(0, 0), expectedRop(rop, start, c.zero, maskOf(c.bpp))) << c.bpp << " " << std::hex << rop;
            EXPECT_EQ(dst.at(1, 0), expectedRop(rop, start, c.one, maskOf(c.bpp))) << c.bpp << " " << std::hex << rop;
        }
    }
}

// The sequence that draws a picture through its mask, on each display format.
TEST_F(Gdi, MaskSequenceKeepsTheBackgroundWhereTheMaskIsWhite) {
    for (int bpp : {32, 8, 4}) {
        // The mask's white must be the raw value of white at this depth, because the first
        // transfer below compares it with the background colour of the mask's context.
        const uint32_t white = maskOf(bpp);
        const uint32_t pictureColour = bpp == 32 ? 0x336699 : 2, backColour = bpp == 32 ? 0x808000 : 3;
        MemBitmap picture(4, 1, bpp), mask(4, 1, bpp), screen(4, 1, bpp);
        MemBitmap object(4, 1, 1), back(4, 1, 1), mem(4, 1, bpp);
        picture.fill(pictureColour);
        picture.set(3, 0, 0);  // black inside the picture stays black
        screen.fill(backColour);
        for (int x = 0; x < 4; ++x) mask.set(x, 0, x == 1 ? white : 0);
        // The object mask gets 1 where the colour mask is white, which is only at x = 1, and the
        // next transfer inverts it. Both steps need the contexts to keep their default black text
        // and white background.
        BitBlt(object.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCCOPY);
        BitBlt(back.dc, 0, 0, 4, 1, object.dc, 0, 0, NOTSRCCOPY);
        BitBlt(mem.dc, 0, 0, 4, 1, screen.dc, 0, 0, SRCCOPY);
        // A set bit expands to white, which has all bits set and keeps the screen's pixel. A clear
        // bit expands to black and zeroes it. At 8 bits, x = 1 keeps 3 & 255 = 3 and x = 0 becomes
        // 3 & 0 = 0.
        BitBlt(mem.dc, 0, 0, 4, 1, object.dc, 0, 0, SRCAND);
        // This changes the picture itself: it is blanked to 0 where the screen is to show through.
        // Without it the SRCPAINT that follows would mix both values at x = 1, giving 2 | 3
        // instead of 3 | 0.
        BitBlt(picture.dc, 0, 0, 4, 1, back.dc, 0, 0, SRCAND);
        BitBlt(mem.dc, 0, 0, 4, 1, picture.dc, 0, 0, SRCPAINT);
        BitBlt(screen.dc, 0, 0, 4, 1, mem.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(screen.at(0, 0), pictureColour) << bpp;
        EXPECT_EQ(screen.at(1, 0), backColour) << bpp;
        EXPECT_EQ(screen.at(2, 0), pictureColour) << bpp;
        // The result is 0 and not the back colour, because the mask alone decides what is
        // transparent. A black picture pixel under a black mask pixel is drawn.
        EXPECT_EQ(screen.at(3, 0), 0u) << bpp;
    }
}

// ---------------------------------------------------------------------------------------------
// Conversions between colour formats.

TEST_F(Gdi8, ColourFormatsConvertThroughTheNearestColour) {
    struct Case {
        int srcBpp, dstBpp;
        uint32_t src, expected;
    };
    const Case cases[] = {
        {4, 32, 9, 0xFF0000},       {4, 32, 7, 0xC0C0C0},      {8, 32, 250, 0x00FF00},
        {8, 32, 8, 0xC0DCC0},       {32, 8, 0xFE0101, 249},    {32, 8, 0xC0DCC1, 8},
        {32, 4, 0x7F7F7F, 8},       {32, 4, 0x0000F0, 12},     {4, 8, 12, 252},
        {8, 4, 248, 8},             {8, 4, 9, 7},              {32, 8, 0x102030, 0},
    };
    for (const Case& c : cases) {
        MemBitmap src(1, 1, c.srcBpp), dst(1, 1, c.dstBpp);
        src.set(0, 0, c.src);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(dst.at(0, 0), c.expected) << c.srcBpp << "->" << c.dstBpp << " " << std::hex << c.src;
    }
}

// ---------------------------------------------------------------------------------------------
// Clipping: grains reach beyond the source and the target.

struct ClipCase {
    // The target's corner, the size shared by both sides, then the source's corner. The overlap
    // test uses the same fields with one bitmap as both sides.
    int dx, dy, w, h, sx, sy;
};

TEST_F(Gdi, TransfersReachingBeyondEitherSurfaceSucceedAndTouchOnlyPixelsWithASource) {
    // A zero or negative size succeeds and draws nothing. In the last case the offsets nearly
    // cancel: the source column is x + 100000 - 100002 = x - 2 and the source row is y + 5 - 10 =
    // y - 5, so only target columns 2 to 9 and rows 5 to 7 change.
    const ClipCase cases[] = {
        {2, 2, 4, 4, 0, 0},     {-3, -2, 6, 5, 0, 0},   {7, 5, 8, 8, 0, 0},    {0, 0, 4, 4, 6, 4},
        {1, 1, 5, 5, -2, -3},   {0, 0, 20, 20, 0, 0},   {-30, 0, 10, 10, 0, 0}, {0, 0, 3, 3, 8, 0},
        {9, 7, 1, 1, 7, 5},     {3, 3, 0, 4, 0, 0},     {3, 3, -2, 4, 0, 0},   {-100000, -5, 2000000, 20, -100002, -10},
    };
    for (const ClipCase& c : cases) {
        MemBitmap src(8, 6, 32), dst(10, 8, 32);
        // Column and row are both coded in the value, so (2, 1) holds 0x030201 and a copy shifted
        // by a single pixel is noticed. The low byte is 1, so no source pixel can equal the
        // 0xABCDEF fill.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) src.set(x, y, 0x010000u * (x + 1) + 0x100u * (y + 1) + 1);
        dst.fill(0xABCDEF);
        ASSERT_TRUE(BitBlt(dst.dc, c.dx, c.dy, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY))
            << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // Maps the target pixel back to its source position. The sums are done in 64 bits
                // so that offsets far outside the surfaces cannot overflow the model.
                int64_t u = int64_t{x} - c.dx + c.sx, v = int64_t{y} - c.dy + c.sy;
                bool inRect = x >= c.dx && x < int64_t{c.dx} + c.w && y >= c.dy && y < int64_t{c.dy} + c.h;
                bool hasSource = u >= 0 && u < 8 && v >= 0 && v < 6;
                // A pixel inside the rectangle but without a source keeps its old value. It is not
                // painted black.
                uint32_t want = inRect && hasSource ? src.at(static_cast<int>(u), static_cast<int>(v)) : 0xABCDEF;
                ASSERT_EQ(dst.at(x, y), want) << "case " << c.dx << "," << c.dy << " pixel " << x << "," << y;
            }
    }
}

TEST_F(Gdi, OverlappingTransfersOnOneSurfaceReadTheSourceBeforeWritingIt) {
    // The cases move the block down and right, up and left, sideways within one row, straight
    // down, and right and up. No single copying order suits them all, and in the one-row cases the
    // order of rows cannot help. All rectangles lie inside the 12 x 10 bitmap, so the model needs
    // no clipping.
    const ClipCase cases[] = {
        {2, 1, 6, 5, 0, 0}, {0, 0, 6, 5, 2, 1}, {3, 2, 7, 1, 0, 2}, {0, 2, 7, 1, 3, 2}, {0, 3, 9, 4, 0, 0}, {1, 0, 9, 4, 0, 1},
    };
    for (DWORD rop : {SRCCOPY, SRCINVERT, NOTSRCCOPY}) {
        for (const ClipCase& c : cases) {
            MemBitmap s(12, 10, 32);
            // The pixels are greys 1 to 120, all different, so a pixel that was overwritten before
            // it was read can be recognised.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) s.set(x, y, static_cast<uint32_t>(y * 12 + x + 1) * 0x010101u & 0xFFFFFF);
            std::vector<uint32_t> before = s.pixels();
            ASSERT_TRUE(BitBlt(s.dc, c.dx, c.dy, c.w, c.h, s.dc, c.sx, c.sy, rop));
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) {
                    uint32_t d = before[static_cast<size_t>(y * 12 + x)];
                    bool in = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
                    uint32_t want = d;
                    if (in) {
                        // The source is taken from the snapshot, not from the live bitmap. In the
                        // case {3, 2, 7, 1, 0, 2}, pixel (6, 2) must get grey 28, the old value of
                        // (3, 2). A plain copy from left to right would already have put 25 there.
                        uint32_t sp = before[static_cast<size_t>((y - c.dy + c.sy) * 12 + (x - c.dx + c.sx))];
                        want = expectedRop(rop, d, sp, 0xFFFFFF);
                    }
                    ASSERT_EQ(s.at(x, y), want) << std::hex << rop << std::dec << " case " << c.dx << "," << c.dy
                                                << " pixel " << x << "," << y;
                }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stretching.

TEST_F(Gdi, StretchBltScalesByNearestNeighbourAndClipsLikeBitBlt) {
    MemBitmap src(4, 4, 32);
    // The high digit is the row and the low digit the column, both counted from 1, so 0x23 is
    // column 2 of row 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.set(x, y, static_cast<uint32_t>(0x10 * (y + 1) + x + 1));
    {
        MemBitmap dst(2, 2, 32);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
        // Each target pixel samples the source under its centre: columns and rows 1 and 3.
        EXPECT_EQ(dst.pixels(), (std::vector<uint32_t>{0x22, 0x24, 0x42, 0x44}));
    }
    {
        MemBitmap dst(8, 2, 32);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 2, src.dc, 1, 1, 2, 1, SRCCOPY));
        // The source rectangle holds 0x22 and 0x23 in one row. Each spreads over 8 / 2 = 4
        // columns, and the single row is repeated in both target rows.
        EXPECT_EQ(dst.pixels(), (std::vector<uint32_t>{0x22, 0x22, 0x22, 0x22, 0x23, 0x23, 0x23, 0x23, 0x22, 0x22,
                                                       0x22, 0x22, 0x23, 0x23, 0x23, 0x23}));
    }
    {
        // Half the source rectangle lies right of the bitmap: those target pixels stay.
        MemBitmap dst(4, 1, 32);
        dst.fill(0x999999);
        ASSERT_TRUE(StretchBlt(dst.dc, -1, 0, 4, 1, src.dc, 2, 0, 4, 2, SRCCOPY));
        // Target column 0 is the second column of the rectangle, so it samples source column 2 + 1
        // = 3. Two source rows shrink to one, whose centre falls on row 1, giving 0x24. Columns 1
        // and 2 have no source, and column 3 lies outside the rectangle.
        EXPECT_EQ(dst.pixels(), (std::vector<uint32_t>{0x24, 0x999999, 0x999999, 0x999999}));
    }
    {
        // Monochrome shrinks with the colour rules, like a plain transfer.
        MemBitmap mono(2, 1, 1), dst(1, 1, 32);
        mono.set(0, 0, 1);
        mono.set(1, 0, 1);
        SetBkColor(dst.dc, RGB(0, 0, 255));
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, mono.dc, 0, 0, 2, 1, SRCCOPY));
        EXPECT_EQ(dst.at(0, 0), 0x0000FFu);
    }
    MemBitmap dst(2, 2, 32);
    // Negative sizes fail here on either side, whereas BitBlt accepts them and draws nothing. A
    // target width of zero is not an error.
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, -2, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, -4, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 0, 2, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, 4, 4, SRCCOPY));
}

// ---------------------------------------------------------------------------------------------
// The transfer observer.

struct Seen {
    HDC dst, src;
    // Holds target x, y, width and height, then source x, y, width and height, in the order the
    // callback receives them.
    int v[8];
    DWORD rop;
};
// The callback has no parameter for a caller's own data, so it has to leave its records in a
// global.
std::vector<Seen> g_seen;

void record(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys, DWORD rop) {
    g_seen.push_back(Seen{dst, src, {x, y, cx, cy, xs, ys, cxs, cys}, rop});
}

TEST_F(Gdi, ObserverSeesEveryTransferWithItsArgumentsBeforeItIsMade) {
    MemBitmap a(4, 4, 32), b(4, 4, 32);
    // Clearing comes before the observer is installed, since the test counts the records and
    // addresses them by position.
    g_seen.clear();
    ZephyrObserveBlits(record);
    BitBlt(a.dc, 1, 2, 3, 4, b.dc, 5, 6, SRCCOPY);
    StretchBlt(a.dc, -1, -2, 7, 8, b.dc, 9, 10, 11, 12, SRCAND);
    BitBlt(nullptr, 0, 0, 1, 1, b.dc, 0, 0, SRCCOPY);  // failing transfers are seen too
    // Passing null ends the observation, so the transfer after it must not be recorded and the
    // count stays at three.
    ZephyrObserveBlits(nullptr);
    BitBlt(a.dc, 0, 0, 1, 1, b.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].dst, a.dc);
    EXPECT_EQ(g_seen[0].src, b.dc);
    // BitBlt has no source size of its own and reports the target's 3 x 4 a second time.
    EXPECT_EQ(std::vector<int>(g_seen[0].v, g_seen[0].v + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 3, 4}));
    EXPECT_EQ(g_seen[0].rop, static_cast<DWORD>(SRCCOPY));
    // The arguments arrive as they were passed, before clipping: the negative corner and a source
    // rectangle wholly outside the 4 x 4 bitmap are still there.
    EXPECT_EQ(std::vector<int>(g_seen[1].v, g_seen[1].v + 8), (std::vector<int>{-1, -2, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(g_seen[1].rop, static_cast<DWORD>(SRCAND));
    EXPECT_EQ(g_seen[2].dst, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Device contexts and object ownership.

TEST_F(Gdi, NewMemoryContextHoldsAOneByOneMonochromeBitmapWithCustomaryState) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // The setter returns the mode it replaces, which is how the initial OPAQUE is read.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    HBITMAP bm = CreateBitmap(3, 3, 1, 1, nullptr);
    // The built-in bitmap has no creating call here, so selecting another one is the way to get
    // its handle.
    HGDIOBJ first = SelectObject(dc, bm);
    BITMAP info{};
    ASSERT_EQ(GetObject(first, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmPlanes, 1);
    // The 1x1 bitmap can sit in several contexts at once: every new context starts with it.
    HDC other = CreateCompatibleDC(dc);
    // The second context already holds this very bitmap, so the object handed back as the previous
    // one is the same handle.
    EXPECT_EQ(SelectObject(other, first), first);
    EXPECT_EQ(SelectObject(dc, first), bm);
    EXPECT_TRUE(DeleteObject(first));  // stock: nothing happens
    EXPECT_EQ(GetObject(first, sizeof info, &info), static_cast<int>(sizeof info));
    // With MM_TEXT one logical unit is one pixel, so the point comes back unchanged.
    POINT pt{7, 9};
    EXPECT_TRUE(DPtoLP(dc, &pt, 1));
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, 9);
    DeleteDC(other);
    DeleteDC(dc);
    DeleteObject(bm);
}

TEST_F(Gdi, ABitmapSitsInOneContextAndIsNotDeletedWhileSelected) {
    HBITMAP bm = CreateCompatibleBitmap(nullptr, 8, 8);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ aOld = SelectObject(a, bm);
    ASSERT_NE(aOld, nullptr);
    // The refused selection must leave both contexts as they were. The bitmap can therefore still
    // be taken out of the first one below.
    EXPECT_EQ(SelectObject(b, bm), nullptr) << "a bitmap cannot sit in two contexts";
    EXPECT_FALSE(DeleteObject(bm)) << "a selected bitmap is kept";
    BITMAP info{};
    EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(SelectObject(a, aOld), bm);
    HGDIOBJ bOld = SelectObject(b, bm);
    EXPECT_NE(bOld, nullptr) << "free again once selected out";
    // Deleting the context releases the bitmap without deleting it.
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 8);
    // That the first context accepts the bitmap again proves that deleting the second one gave up
    // its hold on it.
    EXPECT_NE(SelectObject(a, bm), nullptr);
    EXPECT_EQ(SelectObject(a, aOld), bm);
    EXPECT_TRUE(DeleteObject(bm));
    // Once deleted, the handle is dead for every call tried here: GetObject returns 0, a second
    // delete fails and selecting it gives null.
    EXPECT_EQ(GetObject(bm, sizeof info, &info), 0);
    EXPECT_FALSE(DeleteObject(bm));
    EXPECT_EQ(SelectObject(a, bm), nullptr);
    DeleteDC(a);
    EXPECT_FALSE(DeleteDC(a));
}

// Selecting hands back the object it replaces, and putting that one back frees the new one for
// deletion. The first object returned of each kind also shows a new context's defaults, a white
// brush and the system font.
TEST_F(Gdi, SelectObjectReturnsThePreviousObjectOfEachKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, oldBrush), red);
    LOGFONT lf{};
    lf.lfHeight = 12;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    EXPECT_EQ(oldFont, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, oldFont), font);
    LOGFONT back{};
    EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, 12);
    EXPECT_STREQ(back.lfFaceName, "Arial");
    // Palettes are selected with SelectPalette only.
    HPALETTE pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectObject(dc, pal), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
    DeleteObject(red);
    DeleteObject(font);
    DeleteDC(dc);
}

// Saved states form a stack. Level 1 holds bm with black text in OPAQUE mode, and level 2 holds
// the other bitmap with RGB(1, 2, 3) text in TRANSPARENT mode.
TEST_F(Gdi, RestoreDcBringsBackSavedObjectsColoursAndModes) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2), other = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ mono = SelectObject(dc, bm);
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, other);
    EXPECT_EQ(SaveDC(dc), 2);
    SetBkColor(dc, RGB(9, 9, 9));
    // A negative argument counts back from the newest state, so -1 restores level 2: the
    // background change is undone, while the text colour set before that save stays.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    // A positive argument names a level. Restoring it also removes it from the stack, which is why
    // the next attempt with -1 fails.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
    EXPECT_FALSE(RestoreDC(dc, 5));
    // The saved bitmap is selected again and the other one is free.
    EXPECT_EQ(SelectObject(dc, mono), bm);
    EXPECT_TRUE(DeleteObject(other));
    EXPECT_TRUE(DeleteObject(bm));
    DeleteDC(dc);
}

TEST_F(Gdi, GetObjectReportsBitmapRowsAsWordAlignedPackedBits) {
    struct Case {
        int w, bpp, widthBytes;
    };
    // A row takes its bits rounded up to whole 16-bit words: 17 pixels of 1 bit need two words, or
    // 4 bytes, and 5 pixels of 4 bits are 20 bits, also 4 bytes. A DIB would round to 32 bits,
    // making 33 monochrome pixels 8 bytes instead of 6.
    const Case cases[] = {{1, 1, 2}, {16, 1, 2}, {17, 1, 4}, {33, 1, 6}, {3, 8, 4}, {4, 8, 4},
                          {5, 4, 4}, {3, 4, 2},  {3, 32, 12}};
    for (const Case& c : cases) {
        HBITMAP bm = CreateBitmap(c.w, 2, 1, static_cast<UINT>(c.bpp), nullptr);
        ASSERT_NE(bm, nullptr);
        BITMAP info{};
        EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.w);
        EXPECT_EQ(info.bmHeight, 2);
        EXPECT_EQ(info.bmBitsPixel, c.bpp);
        EXPECT_EQ(info.bmWidthBytes, c.widthBytes) << c.w << "x" << c.bpp;
        // With a buffer smaller than the structure, the call returns the number of bytes asked for
        // instead of failing.
        EXPECT_EQ(GetObject(bm, 4, &info), 4);
        DeleteObject(bm);
    }
    // Two planes, a width of zero, a depth of 24 bits and a width of 100000 are each refused with
    // null.
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 1), nullptr);
}

TEST_F(Gdi, CreateBitmapReadsWordAlignedTopDownMonochromeRows) {
    // 10 pixels wide: two bytes a row.
    const uint8_t bits[] = {0xA0, 0x40, 0xFF, 0xC0, 0x00, 0x00};
    MemBitmap m(CreateBitmap(10, 3, 1, 1, bits));
    const char* rows[] = {"1010000001", "1111111111", "0000000000"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(m.at(x, y), static_cast<uint32_t>(rows[y][x] - '0')) << x << "," << y;
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 0, 0));
    // Column 10 has a padding bit in storage but lies outside the bitmap's width, so it has no
    // colour.
    EXPECT_EQ(GetPixel(m.dc, 10, 0), CLR_INVALID);
}

struct CapsCase {
    const char* display;
    // rcPalette is the RC_PALETTE bit after masking, either the flag itself or 0. A numColors of
    // -1 stands for a display with too many colours to count.
    int bitsPixel, rcPalette, colorRes, sizePalette, numColors;
};

// Uses no fixture because it switches the display itself, once for each case.
TEST(GdiDisplay, DeviceCapsAndCompatibleBitmapsFollowTheDisplay) {
    const CapsCase cases[] = {
        {"headless:64x48x32", 32, 0, 24, 0, -1},
        {"headless:64x48x8", 8, RC_PALETTE, 18, 256, 20},
        {"headless:64x48x4", 4, 0, 24, 0, 16},
    };
    for (const CapsCase& c : cases) {
        ASSERT_TRUE(ZephyrSetDisplay(c.display));
        HDC window = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(window);
        // Both contexts must report the display's values, although the memory context still holds
        // its 1-bit bitmap.
        for (HDC dc : {window, mem}) {
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitsPixel) << c.display;
            EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
            EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, c.rcPalette) << c.display;
            EXPECT_EQ(GetDeviceCaps(dc, COLORRES), c.colorRes) << c.display;
            EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizePalette) << c.display;
            EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numColors) << c.display;
            EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 64);
            EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 48);
        }
        // A memory context holding its monochrome bitmap still makes bitmaps of the display.
        HBITMAP bm = CreateCompatibleBitmap(mem, 5, 5);
        BITMAP info{};
        GetObject(bm, sizeof info, &info);
        EXPECT_EQ(info.bmBitsPixel, c.bitsPixel) << c.display;
        DeleteObject(bm);
        DeleteDC(mem);
        ReleaseDC(nullptr, window);
    }
    // The loop ends on the 4-bit display, so the 32-bit one is put back.
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
}

// ---------------------------------------------------------------------------------------------
// Fills and pixels.

TEST_F(Gdi, FillRectPaintsTheBrushColourClippedToTheBitmap) {
    struct Case {
        int bpp;
        COLORREF colour;
        uint32_t pixel;
    };
    const Case cases[] = {{32, RGB(10, 20, 30), 0x0A141E}, {8, RGB(250, 5, 5), 249}, {8, RGB(0xC0, 0xDC, 0xC0), 8},
                          {4, RGB(120, 120, 120), 8},      {4, RGB(0, 0, 0), 0},     {1, RGB(200, 200, 200), 1},
                          {1, RGB(60, 60, 60), 0}};
    for (const Case& c : cases) {
        MemBitmap m(6, 4, c.bpp);
        // The start value must differ from the expected pixel, or a fill that did nothing would
        // pass. With 1 bit that means the opposite bit. None of the other cases expects 3.
        const uint32_t start = c.bpp == 1 ? (c.pixel ^ 1) : 3;
        m.fill(start);
        HBRUSH br = CreateSolidBrush(c.colour);
        // Right and bottom are exclusive, so on the 6 x 4 bitmap this rectangle clips to columns 0
        // to 3 and rows 2 and 3.
        RECT r{-2, 2, 4, 10};
        EXPECT_TRUE(FillRect(m.dc, &r, br));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(m.at(x, y), (x < 4 && y >= 2) ? c.pixel : start) << c.bpp << " " << x << "," << y;
        DeleteObject(br);
    }
    MemBitmap m(2, 2, 32);
    m.fill(0x123456);
    RECT all{0, 0, 2, 2};
    // The null brush is a valid object that paints nothing, so the call succeeds. A null handle is
    // no brush at all and fails.
    EXPECT_TRUE(FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_EQ(m.at(1, 1), 0x123456u);
    EXPECT_TRUE(FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
    EXPECT_EQ(m.at(1, 1), 0x808080u);
    EXPECT_FALSE(FillRect(m.dc, &all, nullptr));
}

TEST_F(Gdi, SetPixelStoresTheNearestColourAndReportsIt) {
    MemBitmap c32(2, 2, 32), c4(2, 2, 4);
    EXPECT_EQ(SetPixel(c32.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(c32.at(1, 1), 0x010203u);
    EXPECT_EQ(GetPixel(c32.dc, 1, 1), RGB(1, 2, 3));
    // The return value is the colour really stored, not the one requested: the nearest of the 16
    // colours is pure yellow at index 11.
    EXPECT_EQ(SetPixel(c4.dc, 0, 1, RGB(250, 250, 10)), RGB(255, 255, 0));
    EXPECT_EQ(c4.at(0, 1), 11u);
    EXPECT_EQ(SetPixel(c4.dc, 2, 0, RGB(0, 0, 0)), CLR_INVALID);
    EXPECT_EQ(SetPixel(c4.dc, -1, 0, RGB(0, 0, 0)), CLR_INVALID);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

// ---------------------------------------------------------------------------------------------
// Nearest colours on the indexed displays.

TEST_F(Gdi4, ColoursMapToTheNearestOfTheSixteen) {
    struct Case {
        COLORREF c;
        uint32_t index;
    };
    const Case cases[] = {{RGB(0, 0, 0), 0},       {RGB(255, 255, 255), 15}, {RGB(200, 200, 200), 7},
                          {RGB(100, 100, 100), 8}, {RGB(130, 0, 0), 1},      {RGB(255, 30, 30), 9},
                          {RGB(0, 200, 210), 14},  {RGB(90, 0, 100), 5}};
    HBITMAP bm = CreateCompatibleBitmap(nullptr, 1, 1);
    MemBitmap m(bm);
    ASSERT_EQ(m.surface().bpp, 4);
    for (const Case& c : cases) {
        SetPixel(m.dc, 0, 0, c.c);
        EXPECT_EQ(m.at(0, 0), c.index) << std::hex << c.c;
        // Reading back gives the table's colour for the index. RGB(255, 30, 30) was stored as
        // index 9 and returns as RGB(255, 0, 0).
        EXPECT_EQ(GetPixel(m.dc, 0, 0), platform::colorrefOf(platform::kStandard16[c.index]));
    }
    EXPECT_EQ(RealizePalette(m.dc), 0u) << "no palette on a 16-colour display";
    PALETTEENTRY e[4];
    EXPECT_EQ(GetSystemPaletteEntries(m.dc, 0, 4, e), 0u);
}

// A 256-entry logical palette as the program builds it: the static colours read back from the
// display, then its own colours marked PC_RESERVED.
std::vector<uint8_t> programPalette(HDC dc, uint32_t (*colour)(int)) {
    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    GetSystemPaletteEntries(dc, 0, 10, lp->palPalEntry);
    GetSystemPaletteEntries(dc, 246, 10, lp->palPalEntry + 246);
    for (int i = 10; i < 246; ++i) {
        uint32_t c = colour(i);
        // PC_RESERVED asks for an entry of its own, so these colours are not merged with equal
        // ones already in the system palette.
        lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c),
                                          PC_RESERVED};
    }
    return buf;
}

// Red rises as green falls, so no two indices share a colour. Index 100 gives 0x649B40.
uint32_t rampColour(int i) { return (static_cast<uint32_t>(i) << 16) | (static_cast<uint32_t>(255 - i) << 8) | 0x40; }

TEST_F(Gdi8, SystemPaletteHoldsTheStaticColoursAndRealisingFillsTheFreeEntries) {
    HDC screen = GetDC(nullptr);
    PALETTEENTRY sys[256];
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ((uint32_t{sys[i].peRed} << 16) | (sys[i].peGreen << 8) | sys[i].peBlue, platform::kStaticColorsLow[i]);
        EXPECT_EQ((uint32_t{sys[246 + i].peRed} << 16) | (sys[246 + i].peGreen << 8) | sys[246 + i].peBlue,
                  platform::kStaticColorsHigh[i]);
    }
    // The request runs past the end of the table, so the count is cut to 256 - 250 = 6.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 250, 20, sys), 6u);

    std::vector<uint8_t> buf = programPalette(screen, rampColour);
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(buf.data()));
    ASSERT_NE(pal, nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 1);
    MemBitmap m(bm);
    int saved = SaveDC(m.dc);
    HPALETTE old = SelectPalette(m.dc, pal, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    // The static colours at both ends match entries that exist already, so only the 246 - 10 = 236
    // reserved ones are placed, each at its own index.
    EXPECT_EQ(RealizePalette(m.dc), 236u);
    EXPECT_EQ(RealizePalette(m.dc), 0u) << "realising the same palette again remaps nothing";
    ASSERT_EQ(GetSystemPaletteEntries(m.dc, 0, 256, sys), 256u);
    for (int i = 10; i < 246; ++i)
        ASSERT_EQ((uint32_t{sys[i].peRed} << 16) | (sys[i].peGreen << 8) | sys[i].peBlue, rampColour(i)) << i;
    EXPECT_EQ(sys[0].peRed, 0);
    EXPECT_EQ(sys[255].peRed, 255);

    // Colours now land on the realised entries, exactly or nearest; PALETTEINDEX is exact.
    SetPixel(m.dc, 0, 0, platform::colorrefOf(rampColour(100)));
    EXPECT_EQ(m.at(0, 0), 100u);
    // One step more blue than entry 200 is no exact match. Entry 200 is still the nearest, as its
    // neighbours also differ in red and green.
    SetPixel(m.dc, 1, 0, platform::colorrefOf(rampColour(200) + 0x000001));
    EXPECT_EQ(m.at(1, 0), 200u);
    // PALETTEINDEX names the entry directly and skips the colour search.
    SetPixel(m.dc, 2, 0, PALETTEINDEX(57));
    EXPECT_EQ(m.at(2, 0), 57u);
    SetPixel(m.dc, 3, 0, RGB(255, 255, 255));
    EXPECT_EQ(m.at(3, 0), 255u);
    EXPECT_EQ(SelectPalette(m.dc, old, FALSE), pal);
    EXPECT_TRUE(RestoreDC(m.dc, saved));

    // Another palette takes the free entries over; the first one realises afresh afterwards.
    std::vector<uint8_t> buf2 = programPalette(screen, [](int i) { return static_cast<uint32_t>(i) * 0x010101u; });
    HPALETTE pal2 = CreatePalette(reinterpret_cast<LOGPALETTE*>(buf2.data()));
    SelectPalette(m.dc, pal2, FALSE);
    EXPECT_EQ(RealizePalette(m.dc), 236u);
    SelectPalette(m.dc, pal, FALSE);
    // The first palette counts 236 changes again, because the grey one overwrote its entries in
    // the meantime. Having been realised once does not last.
    EXPECT_EQ(RealizePalette(m.dc), 236u);
    // Puts the original palette back so that neither of the two is selected when it is deleted.
    SelectPalette(m.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal2));
    EXPECT_TRUE(DeleteObject(pal));
    ReleaseDC(nullptr, screen);
}

TEST_F(Gdi8, SmallPalettesShareStaticColoursAndTakeFreeEntriesInOrder) {
    HDC dc = CreateCompatibleDC(nullptr);
    // LOGPALETTE ends with room for one entry, and the array behind it supplies the storage for
    // the other two of the three.
    struct {
        LOGPALETTE lp;
        PALETTEENTRY more[2];
    } p{};
    p.lp.palVersion = 0x300;
    p.lp.palNumEntries = 3;
    p.lp.palPalEntry[0] = PALETTEENTRY{255, 255, 255, 0};  // a static colour: shared
    p.more[0] = PALETTEENTRY{1, 2, 3, 0};
    p.more[1] = PALETTEENTRY{255, 255, 255, PC_RESERVED};  // reserved: an entry of its own
    HPALETTE pal = CreatePalette(&p.lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    // Three entries need only two places: plain white is found among the static colours, while
    // RGB(1, 2, 3) and the reserved white take the first free entries, 10 and 11.
    EXPECT_EQ(RealizePalette(dc), 2u);
    PALETTEENTRY e[2];
    GetSystemPaletteEntries(dc, 10, 2, e);
    EXPECT_EQ(e[0].peRed, 1);
    EXPECT_EQ(e[0].peBlue, 3);
    EXPECT_EQ(e[1].peGreen, 255);
    SelectPalette(dc, old, FALSE);
    WORD count = 0;
    // For a palette, GetObject delivers just the number of entries as a WORD, hence a size of two
    // bytes.
    EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    DeleteObject(pal);
    DeleteDC(dc);
}

// Creating and selecting a palette still work on this display, but realising it changes no entries
// and there is no system palette to read.
TEST_F(Gdi, RealizePaletteDoesNothingOffAPaletteDisplay) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGPALETTE lp{0x300, 1, {{9, 9, 9, PC_RESERVED}}};
    HPALETTE pal = CreatePalette(&lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    PALETTEENTRY e{};
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 1, &e), 0u);
    SelectPalette(dc, old, FALSE);
    DeleteObject(pal);
    DeleteDC(dc);
    // A palette without entries cannot be created.
    LOGPALETTE empty{0x300, 0, {}};
    EXPECT_EQ(CreatePalette(&empty), nullptr);
}

}  // namespace
