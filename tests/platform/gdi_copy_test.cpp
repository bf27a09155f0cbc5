// Plain copies of every row length: short rows are moved in blocks that overlap at the row's end,
// long ones by the library, so each length from one byte to past the longest short row must take
// exactly its own pixels, between surfaces and inside one.
#include "gdi_test_util.h"

namespace {

using gditest::MemBitmap;

class GdiCopy : public gditest::GdiFixture {};

// Distinct in every pixel, and never the background of the target.
uint32_t patternAt(int x, int y, int bpp) {
    const uint32_t v = static_cast<uint32_t>(y * 977 + x * 13 + 1);
    return bpp == 32 ? (v * 0x010203u) & 0xFFFFFF : 1 + v % 250;
}

// Widths in pixels whose rows take every byte length up to 160 and those around the ends of
// the block loops and of the short rows (512 bytes).
std::vector<int> widthsFor(int bpp) {
    const int bytes = bpp == 32 ? 4 : 1;
    std::vector<int> w;
    for (int n = 1; n <= 160; ++n)
        if (n % bytes == 0) w.push_back(n / bytes);
    for (int n : {252, 256, 260, 508, 512, 516, 600}) w.push_back(n / bytes);
    return w;
}

TEST_F(GdiCopy, EveryRowLengthCopiesExactlyItsPixels) {
    for (int bpp : {32, 8}) {
        for (int w : widthsFor(bpp)) {
            const int sx = w % 5, dx = 1 + w % 3;
            MemBitmap src(w + 8, 3, bpp), dst(w + 8, 5, bpp);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w + 8; ++x) src.set(x, y, patternAt(x, y, bpp));
            dst.fill(0);
            ASSERT_TRUE(BitBlt(dst.dc, dx, 1, w, 3, src.dc, sx, 0, SRCCOPY));
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < w + 8; ++x) {
                    const bool in = x >= dx && x < dx + w && y >= 1 && y < 4;
                    ASSERT_EQ(dst.at(x, y), in ? patternAt(x - dx + sx, y - 1, bpp) : 0u)
                        << bpp << "-bit, width " << w << ", pixel " << x << "," << y;
                }
        }
    }
}

// Within one surface: along the same rows (where a row overlaps itself), and one row up or down.
TEST_F(GdiCopy, EveryRowLengthReadsItsSourceBeforeWritingIt) {
    struct Shift {
        int dx, dy;
    };
    const Shift shifts[] = {{1, 0}, {-1, 0}, {3, 0}, {-5, 0}, {0, 1}, {0, -1}, {2, 1}, {-2, -1}};
    for (int bpp : {32, 8}) {
        for (int w : widthsFor(bpp)) {
            for (const Shift& s : shifts) {
                const int width = w + 12, sx = 6, sy = 2;
                MemBitmap m(width, 6, bpp);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < width; ++x) m.set(x, y, patternAt(x, y, bpp));
                ASSERT_TRUE(BitBlt(m.dc, sx + s.dx, sy + s.dy, w, 2, m.dc, sx, sy, SRCCOPY));
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < width; ++x) {
                        const bool in = x >= sx + s.dx && x < sx + s.dx + w && y >= sy + s.dy && y < sy + s.dy + 2;
                        ASSERT_EQ(m.at(x, y), in ? patternAt(x - s.dx, y - s.dy, bpp) : patternAt(x, y, bpp))
                            << bpp << "-bit, width " << w << ", shift " << s.dx << "," << s.dy << ", pixel " << x
                            << "," << y;
                    }
            }
        }
    }
}

}  // namespace
