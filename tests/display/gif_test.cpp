// The GIF writer, read back with giflib: cropped frames, transparency, merged stills, colour
// tables of up to 256 entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/gif.h"
#include "support/gif.h"

using platform::GifWriter;
using platform::Surface;

namespace {

struct Scratch {
    std::string path =
        (std::filesystem::temp_directory_path() / ("gif-test-" + std::to_string(getpid()) + ".gif")).string();
    ~Scratch() { std::filesystem::remove(path); }
};

std::vector<uint32_t> pixelsOf(const Surface& s) {
    std::vector<uint32_t> p;
    for (int y = 0; y < s.height; ++y) p.insert(p.end(), s.row32(y), s.row32(y) + s.width);
    return p;
}

// Writes the frames, each shown for its delay, and reads them back.
GifShow roundTrip(const std::vector<std::pair<Surface, int>>& frames) {
    Scratch file;
    GifWriter gif;
    std::string error;
    EXPECT_TRUE(gif.open(file.path, frames[0].first.width, frames[0].first.height, error)) << error;
    for (auto& [s, delay] : frames) EXPECT_TRUE(gif.add(s, delay));
    EXPECT_TRUE(gif.close(error)) << error;
    GifShow show;
    EXPECT_TRUE(readGif(file.path, show, error)) << error;
    EXPECT_TRUE(show.loops);
    return show;
}

}  // namespace

TEST(Gif, EachFrameKeepsOnlyTheRectangleThatChanged) {
    Surface black(32, 16, 32), ell = black, dot;
    // An L of red: its bounding box holds one pixel that stays black.
    ell.row32(4)[5] = ell.row32(4)[6] = ell.row32(4)[7] = ell.row32(5)[5] = 0xFF0000;
    dot = ell;
    dot.row32(15)[31] = 0x00FF00;
    GifShow show = roundTrip({{black, 10}, {ell, 10}, {dot, 10}});
    ASSERT_EQ(show.frames.size(), 3u);
    struct Expect {
        int x, y, w, h;
        bool transparent;
        const Surface* screen;
    } expected[] = {{0, 0, 32, 16, false, &black}, {5, 4, 3, 2, true, &ell}, {31, 15, 1, 1, false, &dot}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GifShow::Frame& f = show.frames[i];
        const Expect& e = expected[i];
        EXPECT_EQ(f.x, e.x);
        EXPECT_EQ(f.y, e.y);
        EXPECT_EQ(f.w, e.w);
        EXPECT_EQ(f.h, e.h);
        EXPECT_EQ(f.transparent >= 0, e.transparent);
        EXPECT_EQ(f.disposal, DISPOSE_DO_NOT);
        EXPECT_LE(f.tableSize, 4);
        EXPECT_TRUE(f.screen == pixelsOf(*e.screen));
    }
}

TEST(Gif, AStillScreenLengthensTheFrameBefore) {
    Surface a(8, 8, 32), b = a;
    b.row32(3)[3] = 0xFFFFFF;
    // The last still outlasts what one frame can hold (655.35 s): a one-pixel frame carries on.
    GifShow show = roundTrip({{a, 10}, {a, 10}, {a, 10}, {b, 10}, {b, 65530}});
    ASSERT_EQ(show.frames.size(), 3u);
    EXPECT_EQ(show.frames[0].delayCs, 30);
    EXPECT_EQ(show.frames[1].delayCs, 10);
    EXPECT_EQ(show.frames[2].delayCs, 65530);
    EXPECT_EQ(show.frames[2].w * show.frames[2].h, 1);
    EXPECT_TRUE(show.frames[2].screen == pixelsOf(b));
}

TEST(Gif, TablesOfUpTo256ColoursStayExact) {
    // 256 colours over a row of black; then every pixel above takes the next one's colour, and
    // one pixel of the black row changes: 256 colours changed, no entry left for transparency,
    // and the black pixels that stayed are in the table anyway.
    auto colour = [](int i) {
        return static_cast<uint32_t>(i) << 16 | static_cast<uint32_t>(255 - i) << 8 | (i * 7 & 0xFF);
    };
    Surface all(16, 17, 32), shifted;
    for (int x = 0; x < 16; ++x) all.row32(16)[x] = colour(0);
    shifted = all;
    for (int i = 0; i < 256; ++i) {
        all.row32(i / 16)[i % 16] = colour(i);
        shifted.row32(i / 16)[i % 16] = colour((i + 1) % 256);
    }
    shifted.row32(16)[15] = colour(5);
    GifShow show = roundTrip({{all, 10}, {shifted, 10}});
    ASSERT_EQ(show.frames.size(), 2u);
    EXPECT_EQ(show.frames[0].tableSize, 256);
    EXPECT_EQ(show.frames[1].tableSize, 256);
    EXPECT_EQ(show.frames[1].transparent, -1);
    EXPECT_TRUE(show.frames[0].screen == pixelsOf(all));
    EXPECT_TRUE(show.frames[1].screen == pixelsOf(shifted));
}

TEST(Gif, MoreColoursThanATableHoldsComeClose) {
    // 4096 colours at once, then a change in the middle of other 1024, some pixels kept.
    Surface ramp(64, 64, 32), changed;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.row32(y)[x] = static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4) << 8 | (x + y) * 2;
    changed = ramp;
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            if ((x + y) % 5)
                changed.row32(y)[x] = static_cast<uint32_t>(y * 8) << 16 | static_cast<uint32_t>(x * 4) << 8 | 0x80;
    // Then thousands of colours change above pixels that stay, which come last in the box.
    Surface late = changed;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) late.row32(y)[x] ^= 0x808080;
    late.row32(63)[63] ^= 0x808080;
    GifShow show = roundTrip({{ramp, 10}, {changed, 10}, {late, 10}});
    ASSERT_EQ(show.frames.size(), 3u);
    EXPECT_GE(show.frames[1].transparent, 0);
    EXPECT_GE(show.frames[2].transparent, 0);
    const Surface* inputs[] = {&ramp, &changed, &late};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(show.frames[i].tableSize, 256);
        std::vector<uint32_t> want = pixelsOf(*inputs[i]);
        double sum = 0;
        int worst = 0;
        for (size_t p = 0; p < want.size(); ++p)
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(static_cast<int>((want[p] >> (8 * k)) & 0xFF) -
                                 static_cast<int>((show.frames[i].screen[p] >> (8 * k)) & 0xFF));
                sum += d;
                worst = std::max(worst, d);
            }
        EXPECT_LT(sum / (want.size() * 3), 4.0);
        EXPECT_LE(worst, 20);
    }
}
