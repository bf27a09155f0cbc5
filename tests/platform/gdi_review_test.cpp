// Odd inputs to the drawing calls: DIBs whose bits lie at or past the end of the resource that
// holds their header, text in rectangles and lengths at the edges of int, and stretches of
// extreme sizes. None may touch memory outside what it was given or draw in the wrong place.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dib/dib.h"
#include "gdi_test_util.h"

using gditest::GdiFixture;
using gditest::Ink;
using gditest::inkOf;
using gditest::MemBitmap;

namespace {

class GdiReview : public GdiFixture {};

// ---------------------------------------------------------------------------------------------
// CreateDIBitmap: pixels where the packed layout puts them, but the resource ends first.

// A 4 x 4 8-bit DIB whose colour table maps index i to grey i; `rows` are its pixels.
std::vector<uint8_t> greyDib(uint32_t compression, const std::vector<uint8_t>& rows) {
    std::vector<uint32_t> table;
    for (int i = 0; i < 256; ++i) table.push_back(0x010101u * static_cast<uint32_t>(i));
    return dibtools::packedDib(4, 4, 8, compression, table, rows);
}

TEST_F(GdiReview, BitsAtOrPastTheEndOfTheHeadersResourceAreNotRead) {
    struct Case {
        const char* what;
        uint32_t compression;
        size_t resourceBytes;  // what the resource holds of the DIB
    };
    const Case cases[] = {
        {"uncompressed, resource ends where the bits start", BI_RGB, 40 + 1024},
        {"run-length, resource ends where the bits start", BI_RLE8, 40 + 1024},
        {"uncompressed, resource ends inside the colour table", BI_RGB, 40 + 600},
        {"run-length, resource ends inside the colour table", BI_RLE8, 40 + 600},
        {"resource ends just after the header", BI_RGB, 40},
    };
    UINT id = 61001;
    for (const Case& c : cases) {
        // The bytes after the resource would paint the whole picture white.
        std::vector<uint8_t> rows = c.compression == BI_RGB ? std::vector<uint8_t>(16, 255)
                                                            : std::vector<uint8_t>{4, 255, 0, 0, 4, 255, 0, 0, 4, 255,
                                                                                   0, 0, 4, 255, 0, 1};
        static std::vector<std::vector<uint8_t>> keep;  // resources stay registered
        keep.push_back(greyDib(c.compression, rows));
        std::vector<uint8_t>& data = keep.back();
        reinterpret_cast<BITMAPINFOHEADER*>(data.data())->biSizeImage = static_cast<DWORD>(rows.size());
        const RESOURCEENTRY entry{2, id++, data.data(), static_cast<DWORD>(c.resourceBytes)};
        RegisterResources(&entry, 1);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data());
        HBITMAP bm = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, data.data() + 40 + 1024, info, DIB_RGB_COLORS);
        EXPECT_EQ(bm, nullptr) << c.what;
        if (bm) DeleteObject(bm);
    }
}

TEST_F(GdiReview, BitsInsideTheHeadersResourceOrApartFromItStillDecode) {
    // The same DIB whole in a resource, and its bits in a buffer of their own.
    static std::vector<uint8_t> data = greyDib(BI_RGB, std::vector<uint8_t>(16, 77));
    static const RESOURCEENTRY entry{2, 61101, data.data(), static_cast<DWORD>(data.size())};
    RegisterResources(&entry, 1);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data());
    const std::vector<uint8_t> apart(16, 99);
    struct Case {
        const uint8_t* bits;
        uint32_t grey;
    } cases[] = {{data.data() + 40 + 1024, 77}, {apart.data(), 99}};
    for (const Case& c : cases) {
        HBITMAP bm = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, c.bits, info, DIB_RGB_COLORS);
        ASSERT_NE(bm, nullptr);
        MemBitmap m(bm);
        EXPECT_EQ(m.at(3, 3), 0x010101u * c.grey);
    }
}

// ---------------------------------------------------------------------------------------------
// DrawText at the edges.

class TextReview : public GdiFixture {
protected:
    HFONT font(int height) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Arial");
        return CreateFontIndirect(&lf);
    }
};

TEST_F(TextReview, RectanglesSpanningTheWholeIntRangeStillCentreAndAlign) {
    HFONT f = font(20);
    struct Case {
        const char* what;
        RECT r;
        UINT format;
        RECT ink;  // where the ink must lie on the 64 x 30 page; empty: no ink
    };
    // The middles of the rectangles are x = 32 and y = 15 (worked out in 64 bits); the line is
    // 20 high.
    const Case cases[] = {
        {"centred in a rectangle wider than int", {-2000000000, 0, 2000000064, 30}, DT_SINGLELINE | DT_CENTER,
         {12, 0, 52, 20}},
        {"centred vertically in one taller than int", {0, -2000000000, 64, 2000000030}, DT_SINGLELINE | DT_VCENTER,
         {0, 5, 40, 25}},
        {"right-aligned from the far left", {INT_MIN, 0, 64, 30}, DT_SINGLELINE | DT_RIGHT, {30, 0, 64, 20}},
        {"right-aligned to the far right", {0, 0, INT_MAX, 30}, DT_SINGLELINE | DT_RIGHT, {0, 0, 0, 0}},
        {"word breaks from the far left", {INT_MIN, 0, INT_MAX, 30}, DT_WORDBREAK, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MemBitmap m(64, 30, 32);
        m.fill(0);
        HGDIOBJ old = SelectObject(m.dc, f);
        SetBkMode(m.dc, TRANSPARENT);
        SetTextColor(m.dc, RGB(255, 255, 255));
        RECT r = c.r;
        DrawText(m.dc, "MM", -1, &r, c.format);
        SelectObject(m.dc, old);
        Ink k = inkOf(m, 0);
        if (c.ink.right == 0) {
            EXPECT_FALSE(k.any()) << c.what;
            continue;
        }
        EXPECT_TRUE(k.any()) << c.what;
        EXPECT_GE(k.left, c.ink.left) << c.what;
        EXPECT_LE(k.right, c.ink.right) << c.what;
        EXPECT_GE(k.top, c.ink.top) << c.what;
        EXPECT_LE(k.bottom, c.ink.bottom) << c.what;
    }
    DeleteObject(f);
}

TEST_F(TextReview, OddStringsDrawSoundly) {
    HFONT f = font(16);
    std::string high;
    for (int c = 0x80; c < 0x100; ++c) high += static_cast<char>(c);
    const std::string cases[] = {"", "&", "ab&", "&&", std::string("\x01\x1f\t\r\n", 5), high, std::string(5000, 'W')};
    for (const std::string& s : cases) {
        for (int bpp : {32, 8, 4, 1}) {
            MemBitmap m(64, 20, bpp);
            HGDIOBJ old = SelectObject(m.dc, f);
            RECT r{2, 2, 60, 18};
            for (UINT format : {UINT{DT_SINGLELINE | DT_VCENTER | DT_RIGHT}, UINT{DT_WORDBREAK | DT_EXPANDTABS},
                                UINT{DT_CENTER}})
                DrawText(m.dc, s.c_str(), -1, &r, format);
            DrawText(m.dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE);
            DrawText(m.dc, s.c_str(), 0, &r, DT_SINGLELINE);
            RECT calc = r;
            DrawText(m.dc, s.c_str(), -1, &calc, DT_CALCRECT);
            EXPECT_GE(calc.right, r.left);
            SelectObject(m.dc, old);
        }
    }
    DeleteObject(f);
}

TEST_F(TextReview, AStringWiderThanIntKeepsItsEndFlushRightAndItsExtentAtTheMost) {
    // 3 million letters of a 1000-pixel font: well over 2^31 pixels of advance.
    HFONT f = font(1000);
    MemBitmap m(64, 40, 32);
    m.fill(0);
    HGDIOBJ old = SelectObject(m.dc, f);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(255, 255, 255));
    const std::string text(3000000, 'M');
    RECT r{0, -480, 64, 520};
    DrawText(m.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_RIGHT);
    EXPECT_EQ(LOWORD(GetTextExtent(m.dc, text.c_str(), -1)), 0xFFFFu) << "an extent too wide reads as the most";
    SelectObject(m.dc, old);
    EXPECT_TRUE(inkOf(m, 0).any()) << "the last letter lies at the right edge";
    DeleteObject(f);
}

// ---------------------------------------------------------------------------------------------
// StretchBlt at the edges.

TEST_F(GdiReview, StretchesOfExtremeSizesSucceedAndStayInsideBothSurfaces) {
    struct Case {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 3, 3},
        {0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {0, 0, 10, 8, 0, 0, INT_MAX, INT_MAX},
        {-5, -5, 20, 18, INT_MAX, INT_MAX, INT_MAX, 1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 4, 4},
        {0, 0, 10, 8, 0, 0, 0, 4},
        {0, 0, 1, 1, 3, 2, 1, 1},
        {2, 2, 1000000, 1, -1000000, 0, 1000001, 1},
    };
    for (const Case& c : cases) {
        MemBitmap src(4, 3, 32), dst(10, 8, 32);
        src.fill(0x123456);
        dst.fill(0xABCDEF);
        EXPECT_TRUE(StretchBlt(dst.dc, c.dx, c.dy, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY)) << c.dx;
        for (uint32_t p : dst.pixels()) ASSERT_TRUE(p == 0x123456 || p == 0xABCDEF);
    }
}

}  // namespace
