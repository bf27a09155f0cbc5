// DIB decoding: the three compressions, every escape of the run-length codes, refusal of
// malformed headers, bounds taken from resources, and colour mapping on each display.
#include <cstring>
#include <vector>

#include "dib/dib.h"
#include "gdi_test_util.h"
#include "platform/gdi/colors.h"
#include "platform/gdi/dib.h"

using gditest::GdiFixture;
using gditest::MemBitmap;

namespace {

class Dib : public GdiFixture {};
class Dib8 : public GdiFixture {
protected:
    Dib8() : GdiFixture(8) {}
};
class Dib4 : public GdiFixture {
protected:
    Dib4() : GdiFixture(4) {}
};

// Distinct colours that no display rounds together: index i is 0x00RRGGBB below.
uint32_t tableColour(int i) { return 0x100000u * (i % 16) + 0x001000u * (i / 16) + 0x37u + static_cast<uint32_t>(i); }

std::vector<uint32_t> table(int n) {
    std::vector<uint32_t> t;
    for (int i = 0; i < n; ++i) t.push_back(tableColour(i));
    return t;
}

BITMAPINFOHEADER& headerOf(std::vector<uint8_t>& dib) { return *reinterpret_cast<BITMAPINFOHEADER*>(dib.data()); }

// Decodes on the current display (32 bits in Dib tests) and returns the pixels as 0x00RRGGBB.
std::vector<uint32_t> decode(const std::vector<uint8_t>& dib, int expectWidth, int expectHeight) {
    HBITMAP bm = platform::createDibBitmap(nullptr, dib.data(), dib.size());
    EXPECT_NE(bm, nullptr);
    if (!bm) return {};
    MemBitmap m(bm);
    EXPECT_EQ(m.width(), expectWidth);
    EXPECT_EQ(m.height(), expectHeight);
    std::vector<uint32_t> out;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) out.push_back(platform::xrgbOfPixel(m.at(x, y), m.surface().bpp));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Round trips through the resource writers.

TEST_F(Dib, EveryCompressionDecodesToTheColoursOfItsTable) {
    // 7 x 5: odd widths leave padded rows and odd runs; the pattern mixes long runs with noise.
    const int w = 7, h = 5;
    struct Case {
        int bits;
        uint32_t compression;
    };
    const Case cases[] = {{8, dibtools::kBiRgb}, {8, dibtools::kBiRle8}, {4, dibtools::kBiRgb}, {4, dibtools::kBiRle4}};
    for (const Case& c : cases) {
        const int colours = 1 << c.bits;
        std::vector<uint8_t> idx(w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) idx[y * w + x] = static_cast<uint8_t>((y < 2 ? 3 : (x * 5 + y * 3) % colours));
        std::vector<uint8_t> dib = dibtools::makeDib(idx.data(), w, h, c.bits, c.compression, table(colours));
        std::vector<uint32_t> px = decode(dib, w, h);
        ASSERT_EQ(px.size(), idx.size());
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(px[i], tableColour(idx[i])) << c.bits << "/" << c.compression << " pixel " << i;
    }
}

TEST_F(Dib, OneBitAndTrueColourRowsDecode) {
    // 1 bit: 9 pixels in two bytes, rows padded to four; bottom row first.
    std::vector<uint8_t> rows1 = {0x80, 0x80, 0, 0,   // bottom: 100000001
                                  0x55, 0x00, 0, 0};  // top:    010101010
    std::vector<uint8_t> dib1 = dibtools::packedDib(9, 2, 1, dibtools::kBiRgb, {0x000000, 0xFFFFFF}, rows1);
    std::vector<uint32_t> px = decode(dib1, 9, 2);
    const char* expect = "010101010100000001";
    for (int i = 0; i < 18; ++i) EXPECT_EQ(px[i], expect[i] == '1' ? 0xFFFFFFu : 0u) << i;

    // 24 bits: blue, green, red; 2 pixels = 6 bytes, padded to 8.
    std::vector<uint8_t> rows24 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0};
    std::vector<uint8_t> dib24 = dibtools::packedDib(2, 1, 24, dibtools::kBiRgb, {}, rows24);
    headerOf(dib24).biClrUsed = 0;
    EXPECT_EQ(decode(dib24, 2, 1), (std::vector<uint32_t>{0x030201, 0x060504}));

    // A top-down DIB (negative height) keeps its row order.
    std::vector<uint8_t> rows8 = {1, 0, 0, 0, 2, 0, 0, 0};
    std::vector<uint8_t> down = dibtools::packedDib(1, 2, 8, dibtools::kBiRgb, table(256), rows8);
    headerOf(down).biHeight = -2;
    EXPECT_EQ(decode(down, 1, 2), (std::vector<uint32_t>{tableColour(1), tableColour(2)}));
}

// ---------------------------------------------------------------------------------------------
// Run-length escapes, hand-written.

TEST_F(Dib, Rle8EscapesPlaceRunsAndIgnoreWhatLiesOutside) {
    const std::vector<uint8_t> stream = {
        3, 1, 0, 3, 2, 3, 4, 0,  // bottom row: run of three 1s, odd absolute run 2 3 4 with its pad byte
        0, 0,                    // end of line
        0, 2, 2, 1,              // delta: two right, one up (row 1 stays unset)
        2, 5,                    // row 2 from x = 2: 5 5
        0, 0,                    // end of line
        10, 6,                   // a run longer than the row: the rest is dropped
        0, 1,                    // end of bitmap
        4, 7, 0, 0,              // after the end: never drawn
    };
    std::vector<uint8_t> dib = dibtools::packedDib(6, 4, 8, dibtools::kBiRle8, table(256), stream);
    std::vector<uint32_t> px = decode(dib, 6, 4);
    const int expect[4][6] = {{6, 6, 6, 6, 6, 6}, {0, 0, 5, 5, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(px[y * 6 + x], tableColour(expect[y][x])) << x << "," << y;
}

TEST_F(Dib, Rle4EscapesAlternateNibblesAndPadAbsoluteRunsToWords) {
    const std::vector<uint8_t> stream = {
        5, 0x12,                // 1 2 1 2 1
        0, 3, 0x34, 0x50,       // absolute 3 4 5: two bytes, no pad
        0, 0,                   // end of line
        0, 5, 0x67, 0x89, 0xA0, 0,  // absolute 6 7 8 9 A: three bytes and a pad
        0, 2, 1, 0,             // delta one right, same row
        2, 0xBB,                // B B
        0, 0,                   // end of line: the top row stays unset
        0, 1,
    };
    std::vector<uint8_t> dib = dibtools::packedDib(9, 3, 4, dibtools::kBiRle4, table(16), stream);
    std::vector<uint32_t> px = decode(dib, 9, 3);
    const int expect[3][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {6, 7, 8, 9, 10, 0, 11, 11, 0}, {1, 2, 1, 2, 1, 3, 4, 5, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(px[y * 9 + x], tableColour(expect[y][x])) << x << "," << y;
}

TEST_F(Dib, RunLengthDataThatEndsEarlyKeepsWhatWasDecoded) {
    struct Case {
        int bits;
        uint32_t compression;
        std::vector<uint8_t> stream;
        std::vector<int> bottomRow;  // the top row always stays unset
    };
    const Case cases[] = {
        {8, dibtools::kBiRle8, {2, 9, 0, 4, 1, 2}, {9, 9, 1, 2}},  // inside an absolute run
        {8, dibtools::kBiRle8, {1, 9, 0, 2, 1}, {9, 0, 0, 0}},     // inside a delta
        {8, dibtools::kBiRle8, {1, 9, 0}, {9, 0, 0, 0}},           // half an escape
        {4, dibtools::kBiRle4, {0, 4, 0x12}, {1, 2, 0, 0}},        // inside an absolute run
        {8, dibtools::kBiRle8, {0, 2, 200, 200, 1, 9}, {0, 0, 0, 0}},  // a delta far outside
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = dibtools::packedDib(4, 2, c.bits, c.compression, table(1 << c.bits), c.stream);
        std::vector<uint32_t> px = decode(dib, 4, 2);
        ASSERT_EQ(px.size(), 8u);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(px[x], tableColour(0)) << x;
            EXPECT_EQ(px[4 + x], tableColour(c.bottomRow[x])) << "case " << c.stream.size() << " pixel " << x;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Malformed headers.

TEST_F(Dib, MalformedHeadersAreRefused) {
    const std::vector<uint8_t> good = dibtools::packedDib(4, 4, 8, dibtools::kBiRgb, table(256), std::vector<uint8_t>(16, 1));
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"pixel data one byte short", [](std::vector<uint8_t>& d) { d.pop_back(); }},
        {"zero width", [](std::vector<uint8_t>& d) { headerOf(d).biWidth = 0; }},
        {"negative width", [](std::vector<uint8_t>& d) { headerOf(d).biWidth = -4; }},
        {"zero height", [](std::vector<uint8_t>& d) { headerOf(d).biHeight = 0; }},
        {"huge width", [](std::vector<uint8_t>& d) { headerOf(d).biWidth = 16385; }},
        {"huge top-down height", [](std::vector<uint8_t>& d) { headerOf(d).biHeight = INT32_MIN; }},
        {"16 bits", [](std::vector<uint8_t>& d) { headerOf(d).biBitCount = 16; }},
        {"bit fields", [](std::vector<uint8_t>& d) { headerOf(d).biCompression = 3; }},
        {"RLE4 of 8 bits", [](std::vector<uint8_t>& d) { headerOf(d).biCompression = BI_RLE4; }},
        {"top-down RLE", [](std::vector<uint8_t>& d) {
             headerOf(d).biCompression = BI_RLE8;
             headerOf(d).biHeight = -4;
         }},
        {"short header", [](std::vector<uint8_t>& d) { headerOf(d).biSize = 12; }},
        {"header past the data", [](std::vector<uint8_t>& d) { headerOf(d).biSize = 100000; }},
        {"colour table past the data", [](std::vector<uint8_t>& d) { headerOf(d).biClrUsed = 0xFFFFFFFF; }},
        {"truncated header", [](std::vector<uint8_t>& d) { d.resize(30); }},
    };
    HBITMAP ok = platform::createDibBitmap(nullptr, good.data(), good.size());
    EXPECT_NE(ok, nullptr);
    DeleteObject(ok);
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        EXPECT_EQ(platform::createDibBitmap(nullptr, bad.data(), bad.size()), nullptr) << c.what;
    }
    EXPECT_EQ(platform::createDibBitmap(nullptr, nullptr, 100), nullptr);
}

TEST_F(Dib, LongColourTablesAreSkippedAndIndexesBeyondTheTableShowBlack) {
    // 300 table entries: the pixels follow all of them; only the first 256 can be named.
    std::vector<uint8_t> rows = {255, 7, 0, 0};
    std::vector<uint8_t> dib = dibtools::packedDib(2, 1, 8, dibtools::kBiRgb, table(300), rows);
    EXPECT_EQ(decode(dib, 2, 1), (std::vector<uint32_t>{tableColour(255), tableColour(7)}));
    std::vector<uint8_t> small = dibtools::packedDib(2, 1, 8, dibtools::kBiRgb, table(2), {1, 5, 0, 0});
    EXPECT_EQ(decode(small, 2, 1), (std::vector<uint32_t>{tableColour(1), 0x000000}));
}

// ---------------------------------------------------------------------------------------------
// CreateDIBitmap: bounds from the resource that holds the DIB.

TEST_F(Dib, CreateDIBitmapStopsAtTheEndOfTheResourceHoldingTheBits) {
    // An RLE8 stream without its end: the bytes after the resource would paint the top row.
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d = dibtools::packedDib(3, 2, 8, dibtools::kBiRle8, table(256), {3, 1, 0, 0});
        reinterpret_cast<BITMAPINFOHEADER*>(d.data())->biSizeImage = 0x7FFFFFFF;
        d.insert(d.end(), {3, 2, 0, 1});  // outside the resource
        return d;
    }();
    static const RESOURCEENTRY entry{2, 60001, data.data(), static_cast<DWORD>(data.size() - 4)};
    RegisterResources(&entry, 1);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data());
    HBITMAP bm = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, data.data() + 40 + 1024, info, DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    MemBitmap m(bm);
    EXPECT_EQ(m.at(0, 1), tableColour(1));
    EXPECT_EQ(m.at(0, 0), tableColour(0)) << "read past the resource";

    // Uncompressed rows that the resource cannot hold are refused.
    static std::vector<uint8_t> rgb = dibtools::packedDib(4, 4, 8, dibtools::kBiRgb, table(256), std::vector<uint8_t>(16, 1));
    static const RESOURCEENTRY short_{2, 60002, rgb.data(), static_cast<DWORD>(rgb.size() - 1)};
    RegisterResources(&short_, 1);
    const auto* rgbInfo = reinterpret_cast<const BITMAPINFO*>(rgb.data());
    EXPECT_EQ(CreateDIBitmap(nullptr, &rgbInfo->bmiHeader, CBM_INIT, rgb.data() + 40 + 1024, rgbInfo, DIB_RGB_COLORS),
              nullptr);
}

TEST_F(Dib, CreateDIBitmapOutsideResourcesTrustsTheHeaderAndHonoursItsFlags) {
    std::vector<uint8_t> dib = dibtools::packedDib(2, 2, 8, dibtools::kBiRle8, table(256), {2, 4, 0, 0, 1, 5, 0, 1});
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const uint8_t* bits = dib.data() + 40 + 1024;
    HBITMAP bm = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    {
        MemBitmap m(bm);
        EXPECT_EQ(m.at(1, 1), tableColour(4));
        EXPECT_EQ(m.at(0, 0), tableColour(5));
    }
    // Without CBM_INIT only the size is taken.
    HBITMAP blank = CreateDIBitmap(nullptr, &info->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(blank, nullptr);
    BITMAP b{};
    GetObject(blank, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 2);
    EXPECT_EQ(b.bmBitsPixel, 32);
    DeleteObject(blank);
    // RLE outside a resource without a data size cannot be bounded.
    std::vector<uint8_t> unsized = dib;
    headerOf(unsized).biSizeImage = 0;
    const auto* unsizedInfo = reinterpret_cast<const BITMAPINFO*>(unsized.data());
    EXPECT_EQ(CreateDIBitmap(nullptr, &unsizedInfo->bmiHeader, CBM_INIT, unsized.data() + 1064, unsizedInfo,
                             DIB_RGB_COLORS),
              nullptr);
    EXPECT_EQ(CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, nullptr, info, DIB_RGB_COLORS), nullptr);
}

TEST_F(Dib, PaletteColourTablesIndexTheContextsPalette) {
    LOGPALETTE lp{0x300, 1, {{0x12, 0x34, 0x56, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    struct {
        BITMAPINFOHEADER h;
        WORD indexes[2];
    } info{};
    info.h = BITMAPINFOHEADER{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 2};
    info.indexes[0] = 0;
    info.indexes[1] = 9;  // beyond the logical palette: black
    const uint8_t bits[4] = {0, 1, 0, 0};
    HBITMAP bm = CreateDIBitmap(dc, &info.h, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS);
    ASSERT_NE(bm, nullptr);
    {
        MemBitmap m(bm);
        EXPECT_EQ(m.at(0, 0), 0x123456u);
        EXPECT_EQ(m.at(1, 0), 0u);
    }
    SelectPalette(dc, old, FALSE);
    DeleteDC(dc);
    DeleteObject(pal);
}

// ---------------------------------------------------------------------------------------------
// Colour mapping on the indexed displays.

TEST_F(Dib8, ColoursGoToTheNearestEntryOfTheRealisedPalette) {
    // Realise a palette whose entry i (10-245) is grey level i.
    HDC screen = GetDC(nullptr);
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    GetSystemPaletteEntries(screen, 0, 10, lp->palPalEntry);
    GetSystemPaletteEntries(screen, 246, 10, lp->palPalEntry + 246);
    for (int i = 10; i < 246; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), PC_RESERVED};
    HPALETTE pal = CreatePalette(lp);
    HPALETTE old = SelectPalette(screen, pal, FALSE);
    ASSERT_EQ(RealizePalette(screen), 236u);

    struct Case {
        uint32_t colour;
        uint32_t index;
    };
    const Case cases[] = {{0x646464, 100}, {0x656466, 101}, {0xFF0000, 249}, {0xFFFFFF, 255}, {0x000000, 0},
                          {0x0A0A0A, 10},  {0x800000, 1},   {0x7F0101, 1},   {0xF5F5F6, 245}};
    std::vector<uint32_t> colours;
    std::vector<uint8_t> row;
    for (const Case& c : cases) {
        colours.push_back(c.colour);
        row.push_back(static_cast<uint8_t>(row.size()));
    }
    const int n = static_cast<int>(row.size());
    row.resize((row.size() + 3) / 4 * 4, 0);
    std::vector<uint8_t> dib = dibtools::packedDib(n, 1, 8, dibtools::kBiRgb, colours, row);
    HBITMAP bm = CreateDIBitmap(screen, &headerOf(dib), CBM_INIT, dib.data() + 40 + 4 * colours.size(),
                                reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    {
        MemBitmap m(bm);
        ASSERT_EQ(m.surface().bpp, 8);
        for (int i = 0; i < n; ++i) EXPECT_EQ(m.at(i, 0), cases[i].index) << std::hex << cases[i].colour;
    }
    SelectPalette(screen, old, FALSE);
    DeleteObject(pal);
    ReleaseDC(nullptr, screen);
}

TEST_F(Dib4, ColoursGoToTheNearestOfTheSixteen) {
    std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0x7F7F7F, 0xC8C8C8, 0xFE0000, 0x000081, 0x00FFFE, 0x7F7F00};
    const uint32_t expect[] = {0, 15, 8, 7, 9, 4, 14, 3};
    std::vector<uint8_t> idx = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> dib = dibtools::makeDib(idx.data(), 8, 1, 8, dibtools::kBiRle8, colours);
    HBITMAP bm = platform::createDibBitmap(nullptr, dib.data(), dib.size());
    ASSERT_NE(bm, nullptr);
    MemBitmap m(bm);
    ASSERT_EQ(m.surface().bpp, 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.at(i, 0), expect[i]) << i;
}

}  // namespace
