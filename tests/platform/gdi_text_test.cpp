// Text: font matching and metrics, DrawText alignment, clipping, background modes, mnemonics.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "gdi_test_util.h"

using gditest::GdiFixture;
using gditest::Ink;
using gditest::inkOf;
using gditest::MemBitmap;

namespace {

// Runs on the fixture's default 32-bit display. The leak check in TearDown counts fonts as well,
// so each font a test creates has to be deleted before the test ends.
class Text : public GdiFixture {
protected:
    // The caller owns the returned font. The copy stops at LF_FACESIZE - 1 characters and the
    // structure starts zeroed, so even a face name that is too long stays terminated.
    HFONT makeFont(int height, const char* face = "Arial", int weight = FW_NORMAL) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        return CreateFontIndirect(&lf);
    }
};

// A bitmap filled with a known value, a font selected, black text on it.
struct Page {
    // The fill is a raw pixel value, so on an indexed bitmap it is a palette index and not a
    // colour. The font that was selected before is kept for the destructor.
    Page(int w, int h, int bpp, HFONT font, uint32_t fill) : m(w, h, bpp), fillValue(fill) {
        m.fill(fill);
        oldFont = SelectObject(m.dc, font);
        SetBkMode(m.dc, TRANSPARENT);
    }
    // This body runs before m is destroyed, so the test's font leaves the context while the
    // context still exists.
    ~Page() { SelectObject(m.dc, oldFont); }
    // The rectangle is passed by value, so whatever DrawText does to it stays in this copy and a
    // test can reuse its own. The -1 means the string is null-terminated.
    int draw(const char* s, RECT r, UINT format) { return DrawText(m.dc, s, -1, &r, format); }
    MemBitmap m;
    uint32_t fillValue;
    HGDIOBJ oldFont;
};

TEST_F(Text, ArialCellHeightsAndMetricsAreCustomary) {
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        int lfHeight;
        int weight;
    };
    for (Case c : {Case{16, FW_NORMAL}, Case{13, FW_NORMAL}, Case{24, FW_BOLD}, Case{-12, FW_NORMAL}}) {
        HFONT f = makeFont(c.lfHeight, "Arial", c.weight);
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        // The sign of lfHeight chooses what is measured. Asking for 16 must give a cell of exactly
        // 16, while asking for -12 with an internal leading of 3 would have to give a cell of 15.
        if (c.lfHeight > 0) {
            EXPECT_EQ(tm.tmHeight, c.lfHeight) << "positive heights are cell heights";
        } else {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.lfHeight) << "negative heights are character heights";
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GT(tm.tmInternalLeading, 0);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        // Arial's average width is a little over half its character height.
        int em = tm.tmHeight - tm.tmInternalLeading;
        // Both sides are scaled by ten to stay in integers. With a character height of 12 the
        // bounds are 48 and 84, which admits average widths from 5 to 8.
        EXPECT_GE(tm.tmAveCharWidth * 10, em * 4) << c.lfHeight;
        EXPECT_LE(tm.tmAveCharWidth * 10, em * 7) << c.lfHeight;
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(tm.tmWeight, c.weight);
        // The context must let go of the font before it is deleted.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Bold text is wider than regular text of the same size.
    HFONT regular = makeFont(20), bold = makeFont(20, "Arial", FW_BOLD);
    // This keeps the context's default font, which is put back below to check its own metrics.
    HGDIOBJ old = SelectObject(dc, regular);
    // GetTextExtent packs the width into the low word and the height into the high word.
    int wRegular = LOWORD(GetTextExtent(dc, "Wide Words", -1));
    SelectObject(dc, bold);
    int wBold = LOWORD(GetTextExtent(dc, "Wide Words", -1));
    EXPECT_GT(wBold, wRegular);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "x", 1)), 20);
    // The default font of a context is there too, and so are the old screen faces.
    SelectObject(dc, old);
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    for (const char* face : {"MS Sans Serif", "Helv", "System"}) {
        HFONT f = makeFont(13, face);
        SelectObject(dc, f);
        EXPECT_TRUE(GetTextMetrics(dc, &tm)) << face;
        EXPECT_EQ(tm.tmHeight, 13) << face;
        SelectObject(dc, old);
        DeleteObject(f);
    }
    DeleteObject(regular);
    DeleteObject(bold);
    DeleteDC(dc);
}

// Covers each depth in both background modes, because an opaque background has to be clipped just
// as the glyphs are.
TEST_F(Text, DrawTextNeverWritesOutsideItsRectangle) {
    HFONT font = makeFont(18);
    for (int bpp : {32, 8, 4, 1}) {
        for (int mode : {TRANSPARENT, OPAQUE}) {
            // A 1-bit pixel holds only 0 or 1, so the fill of 3 used for the deeper formats would
            // not survive there and every pixel would count as ink.
            const uint32_t fill = bpp == 1 ? 1 : 3;
            Page p(120, 40, bpp, font, fill);
            // Overrides the transparent mode that Page sets.
            SetBkMode(p.m.dc, mode);
            SetBkColor(p.m.dc, RGB(255, 0, 0));
            const RECT r{10, 8, 60, 30};
            // Letters with overhangs (j, f, W) on both edges and a string far longer than the box.
            p.draw("jWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWf", r, DT_SINGLELINE);
            Ink ink = inkOf(p.m, fill);
            // Without ink the box keeps its starting values, left INT_MAX and right -1, and all
            // four bounds below would pass on a blank page.
            ASSERT_TRUE(ink.any()) << bpp;
            EXPECT_GE(ink.left, r.left) << bpp << " " << mode;
            EXPECT_GE(ink.top, r.top) << bpp << " " << mode;
            EXPECT_LE(ink.right, r.right) << bpp << " " << mode;
            EXPECT_LE(ink.bottom, r.bottom) << bpp << " " << mode;
            // Ink.right is exclusive, so it must be at least 56 here: some pixel in column 55 or
            // beyond is inked. Dropping the whole letter at the edge instead of cutting it would
            // tend to fail this.
            EXPECT_GT(ink.right, r.right - 5) << "the text runs up to the edge";
        }
    }
    DeleteObject(font);
}

TEST_F(Text, AlignmentFlagsPlaceTheLineInTheRectangle) {
    HFONT font = makeFont(16);
    Page p(200, 60, 32, font, 0xFFFFFF);
    // DT_CALCRECT extends this empty rectangle to the size of the text, so its right and bottom
    // become the width and height.
    RECT calc{0, 0, 0, 0};
    const int height = DrawText(p.m.dc, "Score", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    const int width = calc.right;
    EXPECT_EQ(height, 16);
    EXPECT_EQ(calc.bottom, 16);
    EXPECT_EQ(width, static_cast<int>(LOWORD(GetTextExtent(p.m.dc, "Score", 5))));
    EXPECT_EQ(inkOf(p.m, 0xFFFFFF).any(), false) << "DT_CALCRECT draws nothing";

    struct Case {
        UINT format;
        int minLeft, maxRight, minTop, maxBottom;
    };
    const RECT r{20, 10, 180, 50};
    // The rectangle is 160 wide and 40 high with its centre at (100, 30). A 16-pixel line
    // therefore spans y 22 to 38 when centred vertically and 34 to 50 at the bottom. The
    // horizontal limits carry a pixel or two of slack for side bearings and rounding.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT, 20, 20 + width + 1, 10, 10 + 16},
        {DT_SINGLELINE | DT_RIGHT, 180 - width - 1, 180, 10, 10 + 16},
        {DT_SINGLELINE | DT_CENTER, 100 - width / 2 - 2, 100 + width / 2 + 2, 10, 10 + 16},
        {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, 180 - width - 1, 180, 30 - 8, 30 + 8},
        {DT_SINGLELINE | DT_BOTTOM, 20, 20 + width + 1, 50 - 16, 50},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean page, or the ink of the previous alignment would widen the
        // box.
        p.m.fill(0xFFFFFF);
        p.draw("Score", r, c.format);
        Ink ink = inkOf(p.m, 0xFFFFFF);
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.left, c.minLeft) << std::hex << c.format;
        EXPECT_LE(ink.right, c.maxRight) << std::hex << c.format;
        EXPECT_GE(ink.top, c.minTop) << std::hex << c.format;
        EXPECT_LE(ink.bottom, c.maxBottom) << std::hex << c.format;
        // Position limits alone would accept a fragment of the word, so the ink must also cover
        // more than half the measured width.
        EXPECT_GT(ink.right - ink.left, width / 2) << std::hex << c.format;
    }
    // The right edge of right-aligned text is the rectangle's: the ink ends within a pixel or two.
    p.m.fill(0xFFFFFF);
    p.draw("Score", r, DT_SINGLELINE | DT_RIGHT);
    EXPECT_GE(inkOf(p.m, 0xFFFFFF).right, 177);
    DeleteObject(font);
}

TEST_F(Text, TransparentTextDrawsOnlyGlyphsAndOpaqueTextFillsItsBox) {
    HFONT font = makeFont(20);
    // Raw 32-bit pixels are 0xRRGGBB, so this is blue, whereas RGB() puts red in the low byte.
    Page p(100, 30, 32, font, 0x0000FF);
    SetTextColor(p.m.dc, RGB(0, 0, 0));
    const RECT r{0, 0, 100, 30};
    p.draw("i i", r, DT_SINGLELINE);
    RECT calc{0, 0, 0, 0};
    DrawText(p.m.dc, "i i", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    // Between the two letters the background shows through.
    int blue = 0;
    // Row 10 is the middle of the 20-pixel cell. The scan stops at the measured width, so blue to
    // the right of the text cannot satisfy the check.
    for (int x = 0; x < calc.right; ++x) blue += p.m.at(x, 10) == 0x0000FF;
    EXPECT_GT(blue, 0);

    p.m.fill(0x0000FF);
    SetBkMode(p.m.dc, OPAQUE);
    SetBkColor(p.m.dc, RGB(0, 255, 0));
    p.draw("i i", r, DT_SINGLELINE);
    // Pixels are sorted by whether they lie in the measured box, calc.right wide and 20 high.
    // Outside it only the fill may remain; inside, black text on green leaves no pure blue.
    std::set<uint32_t> inBox, outside;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) (x < calc.right && y < 20 ? inBox : outside).insert(p.m.at(x, y));
    EXPECT_EQ(outside, std::set<uint32_t>{0x0000FF});
    EXPECT_TRUE(inBox.count(0x00FF00));
    EXPECT_FALSE(inBox.count(0x0000FF)) << "the box is filled with the background colour";
    DeleteObject(font);
}

TEST_F(Text, TrueColourTextIsSmoothAndIndexedTextIsSolid) {
    HFONT font = makeFont(22);
    for (int bpp : {32, 8, 4}) {
        // White for the true-colour page and the highest index for the others: 255 at 8 bits, 15
        // at 4 bits.
        Page p(120, 30, bpp, font, bpp == 32 ? 0xFFFFFF : bpp == 8 ? 255 : 15);
        SetTextColor(p.m.dc, RGB(0, 0, 0));
        p.draw("Sweeping curves", RECT{0, 0, 120, 30}, DT_SINGLELINE);
        // The set reduces the page to its distinct values. Smoothed edges add shades between black
        // and white, so at least five are expected at 32 bits, against exactly two on an indexed
        // page.
        std::set<uint32_t> values;
        for (uint32_t v : p.m.pixels()) values.insert(v);
        if (bpp == 32)
            EXPECT_GT(values.size(), 4u) << "anti-aliased edges";
        else
            EXPECT_EQ(values, (std::set<uint32_t>{0, p.fillValue})) << bpp;
    }
    DeleteObject(font);
}

// Without smoothing the text is solid everywhere, and lies as the smooth text of its font does.
TEST_F(Text, NonAntialiasedTextIsSolidAndKeepsTheAdvances) {
    for (const char* face : {"Arial", "Helv"}) {
        SCOPED_TRACE(face);
        LOGFONT lf{};
        lf.lfHeight = -11;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        HFONT smooth = CreateFontIndirect(&lf);
        // Both fonts come from the same LOGFONT, so quality is the only thing in which they
        // differ.
        lf.lfQuality = NONANTIALIASED_QUALITY;
        HFONT solid = CreateFontIndirect(&lf);
        Page p(120, 20, 32, solid, 0xFFFFFF);
        SetTextColor(p.m.dc, RGB(0, 0, 0));
        const char text[] = "Sweeping curves 1*";
        p.draw(text, RECT{0, 0, 120, 20}, DT_SINGLELINE);
        std::set<uint32_t> values;
        for (uint32_t v : p.m.pixels()) values.insert(v);
        EXPECT_EQ(values, (std::set<uint32_t>{0, 0xFFFFFF}));
        // The whole packed value is compared, so width and height must both match.
        const DWORD solidExtent = GetTextExtent(p.m.dc, text, -1);
        SelectObject(p.m.dc, smooth);
        EXPECT_EQ(solidExtent, GetTextExtent(p.m.dc, text, -1));
        // Takes the smooth font out of the context so that it can be deleted.
        SelectObject(p.m.dc, solid);
        DeleteObject(smooth);
        DeleteObject(solid);
    }
}

// Narrowed to whole letters, the stand-in for a screen face has stems off the pixel grid: where it
// cannot be smoothed it is drawn solid, and a one keeps its stem.
TEST_F(Text, TheScreenFacesStandInKeepsItsStemsOnIndexedSurfaces) {
    HFONT font = makeFont(-11, "Helv");
    for (int bpp : {8, 4}) {
        Page p(20, 20, bpp, font, bpp == 8 ? 255 : 15);
        SetTextColor(p.m.dc, RGB(0, 0, 0));
        p.draw("1", RECT{2, 2, 20, 20}, DT_SINGLELINE);
        // Finds the column with the most black pixels, which is the stem of the one. A stem that
        // was lost or broken up over neighbouring columns would leave no column with 7 of them,
        // out of a character height of 11.
        int stem = 0;
        for (int x = 0; x < 20; ++x) {
            int column = 0;
            for (int y = 0; y < 20; ++y) column += p.m.at(x, y) == 0;
            stem = std::max(stem, column);
        }
        EXPECT_GE(stem, 7) << bpp;
    }
    DeleteObject(font);
}

TEST_F(Text, AmpersandUnderlinesTheNextLetterUnlessPrefixesAreOff) {
    HFONT font = makeFont(16);
    Page p(100, 20, 32, font, 0xFFFFFF);
    RECT a{0, 0, 0, 0}, b{0, 0, 0, 0}, c{0, 0, 0, 0};
    DrawText(p.m.dc, "&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawText(p.m.dc, "File", -1, &b, DT_SINGLELINE | DT_CALCRECT);
    DrawText(p.m.dc, "&File", -1, &c, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    // A prefix that marks a mnemonic takes no width; with DT_NOPREFIX the ampersand is an ordinary
    // character and widens the text.
    EXPECT_EQ(a.right, b.right);
    EXPECT_GT(c.right, b.right);
    RECT amp{0, 0, 0, 0};
    DrawText(p.m.dc, "A&&B", -1, &amp, DT_SINGLELINE | DT_CALCRECT);
    RECT plain{0, 0, 0, 0};
    DrawText(p.m.dc, "A&B", -1, &plain, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(amp.right, plain.right) << "&& is one ampersand";

    // The underline: a row below the baseline, inked under the F only.
    TEXTMETRIC tm{};
    GetTextMetrics(p.m.dc, &tm);
    // The same word is drawn with and without the mnemonic in the same place, so the pixels that
    // differ are the underline alone.
    p.draw("&File", RECT{0, 0, 100, 20}, DT_SINGLELINE);
    std::vector<uint32_t> withLine = p.m.pixels();
    p.m.fill(0xFFFFFF);
    p.draw("File", RECT{0, 0, 100, 20}, DT_SINGLELINE);
    std::vector<uint32_t> without = p.m.pixels();
    int changedRows = 0, lastX = -1;
    for (int y = 0; y < 20; ++y) {
        bool changed = false;
        for (int x = 0; x < 100; ++x)
            if (withLine[y * 100 + x] != without[y * 100 + x]) {
                changed = true;
                lastX = std::max(lastX, x);
                // The text starts at y 0, so row tmAscent is the first one below the baseline and
                // the underline may not be higher.
                EXPECT_GT(y, tm.tmAscent - 1);
            }
        changedRows += changed;
    }
    EXPECT_EQ(changedRows, 1);
    RECT f{0, 0, 0, 0};
    DrawText(p.m.dc, "F", -1, &f, DT_SINGLELINE | DT_CALCRECT);
    // lastX would still be -1 had nothing changed, but the row count above has already ruled that
    // out.
    EXPECT_LT(lastX, f.right);
    DeleteObject(font);
}

TEST_F(Text, LinesBreakAtLineEndsAndWordsWhenAsked) {
    HFONT font = makeFont(14);
    Page p(60, 60, 32, font, 0xFFFFFF);
    RECT single{0, 0, 0, 0};
    // DT_SINGLELINE ignores the line break, so the height stays at one line of 14.
    DrawText(p.m.dc, "one\ntwo", -1, &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.bottom, 14);
    RECT lines{0, 0, 0, 0};
    // A carriage return with its line feed is one break, giving three lines: 3 * 14 = 42.
    DrawText(p.m.dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT);
    EXPECT_EQ(lines.bottom, 42);
    RECT words{0, 0, 1, 0};  // narrower than any word: one word a line
    EXPECT_EQ(DrawText(p.m.dc, "aa bb cc", -1, &words, DT_WORDBREAK | DT_CALCRECT), 42);
    RECT wide{0, 0, 500, 0};
    EXPECT_EQ(DrawText(p.m.dc, "aa bb cc", -1, &wide, DT_WORDBREAK | DT_CALCRECT), 14);
    // Drawn lines stack downwards from the top.
    p.draw("a\nb", RECT{0, 0, 60, 60}, 0);
    // The exclusive bottom must lie in 15 to 28, so the second line has ink and nothing falls
    // below it.
    Ink ink = inkOf(p.m, 0xFFFFFF);
    EXPECT_GT(ink.bottom, 14);
    EXPECT_LE(ink.bottom, 28);
    // A null string is accepted and reports a height of zero.
    EXPECT_EQ(DrawText(p.m.dc, nullptr, -1, &wide, 0), 0);
    DeleteObject(font);
}

}  // namespace
