// What finished effects leave on the screen, and what fxClearDisplay does with the record.
#include "harness.h"

namespace {

class Pixels : public FxFixture {
protected:
    // Pixels of the window's region (x, y, w, h) that differ from want(x, y), the first few listed.
    template <typename Want>
    int Mismatches(int x0, int y0, int w, int h, Want want, std::string& first) {
        HDC dc = GetDC(hwnd);
        int bad = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                COLORREF got = GetPixel(dc, x0 + x, y0 + y);
                if (got == want(x, y)) continue;
                if (bad++ < 3) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        ReleaseDC(hwnd, dc);
        return bad;
    }

    static void ExpectPublicFieldsKept(const FXEFFECT& before, const FXEFFECT& after) {
        EXPECT_EQ(after.iEffect, before.iEffect);
        EXPECT_EQ(after.iDir, before.iDir);
        EXPECT_EQ(after.bTiling, before.bTiling);
        EXPECT_EQ(after.iHGrain, before.iHGrain);
        EXPECT_EQ(after.iVGrain, before.iVGrain);
        EXPECT_EQ(after.iSGrain, before.iSGrain);
        EXPECT_EQ(after.dwDelay, before.dwDelay);
        EXPECT_EQ(after.iBreakMsg, before.iBreakMsg);
    }
};

// Region and grains: 37 x 29 pixels from (5, 3) of the picture to (100, 50) of the window, 8 x 6
// grains (neither side a whole number of grains), slats of 2 that divide both grain sides.
constexpr short kW = 37, kH = 29, kPX = 5, kPY = 3, kWX = 100, kWY = 50;

TEST_F(Pixels, EveryEffectEndsWithThePlainCopy) {
    for (const FxAccepted& a : fxAcceptedDirs()) {
        for (short dir : a.dirs) {
            SCOPED_TRACE(testing::Message() << "effect " << a.effect << " dir " << dir);
            Fill(RGB(0, 0, 0));
            FXEFFECT fx = fxMake(a.effect, dir, 0, 8, 6, 2);
            const FXEFFECT before = fx;
            ASSERT_EQ(fxBitmapDisplay(picture, kPX, kPY, kW, kH, hwnd, kWX, kWY, &fx), FX_OK);
            std::string where;
            EXPECT_EQ(Mismatches(kWX, kWY, kW, kH, [](int x, int y) { return Pattern(kPX + x, kPY + y); }, where), 0)
                << "first at" << where;
            ExpectPublicFieldsKept(before, fx);
        }
    }
}

TEST_F(Pixels, EveryEffectClearsTheRegion) {
    const COLORREF green = RGB(10, 200, 30);
    for (const FxAccepted& a : fxAcceptedDirs()) {
        // The plain copy is not tiled: it would copy the one tile (and the director never clears with it).
        if (a.effect == 0) continue;
        for (short dir : a.dirs) {
            SCOPED_TRACE(testing::Message() << "effect " << a.effect << " dir " << dir);
            Fill(RGB(255, 255, 255));
            FXEFFECT fx = fxMake(a.effect, dir, 0, 8, 6, 2);
            const FXEFFECT before = fx;
            fxTilingAtFirstPace = 0;
            fxStartRecording(0, 0, 0, 0);
            ASSERT_EQ(fxClearDisplay(hwnd, kWX, kWY, kW, kH, green, &fx), FX_OK);
            fxStopRecording();
            // The region handed on is one pixel narrower and shorter; whole grains cover it.
            std::string where;
            EXPECT_EQ(Mismatches(kWX, kWY, kW - 1, kH - 1, [&](int, int) { return green; }, where), 0)
                << "first at" << where;
            ExpectPublicFieldsKept(before, fx);
            EXPECT_EQ(fxTilingAtFirstPace, -1) << "tiling mode during the clear";
        }
    }
}

TEST_F(Pixels, ClearWithoutSizeCoversTheClientArea) {
    FXEFFECT fx = fxMake(12, 8, 0, 64, 64, 1);
    ASSERT_EQ(fxClearDisplay(hwnd, 0, 0, 0, 0, RGB(1, 2, 3), &fx), FX_OK);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}})
        EXPECT_EQ(Pixel(x, y), RGB(1, 2, 3)) << x << "," << y;
}

TEST_F(Pixels, ClearPutsTilingBackWhateverTheResult) {
    struct Case {
        const char* name;
        short effect, h, v, s;
        int breakAt;
        short result;
    } cases[] = {
        {"done", 12, 8, 8, 1, 0, FX_OK},
        {"break-out", 9, 8, 8, 1, 2, FXERR_BREAKOUT},
        {"no tile", 12, 8, 0, 1, 0, FXERR_NOTILE},
        {"refused grain", 1, 8, 8, 0, 0, FXERR_BADGRAIN},
    };
    for (const Case& c : cases) {
        for (short tiling : {0, 1, -1}) {
            SCOPED_TRACE(testing::Message() << c.name << " tiling " << tiling);
            Fill(RGB(0, 0, 0));
            FXEFFECT fx = fxMake(c.effect, 1, tiling, c.h, c.v, c.s);
            fxStartRecording(0, 0, kWX, kWY);
            fxBreakAtPace = c.breakAt;
            EXPECT_EQ(fxClearDisplay(hwnd, kWX, kWY, 40, 40, RGB(9, 9, 9), &fx), c.result);
            fxStopRecording();
            fxBreakAtPace = 0;
            EXPECT_EQ(fx.bTiling, tiling);
            if (c.result == FXERR_NOTILE || c.result == FXERR_BADGRAIN) {
                EXPECT_TRUE(fxLog.empty());
                EXPECT_EQ(Pixel(kWX, kWY), RGB(0, 0, 0));
            }
            if (c.result == FXERR_BREAKOUT) {
                EXPECT_EQ(fxCount(fxLog, true), 2);
            }
        }
    }
}

TEST_F(Pixels, BlindTilingOpensEveryTileSlatBySlat) {
    // A wall of 8 x 8 tiles: after the first step only line 0 of each grain of grain row 0 is there.
    HDC dc = GetDC(hwnd);
    HBITMAP tile = CreateCompatibleBitmap(dc, 8, 8);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, tile);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) SetPixel(mem, x, y, RGB(x * 30, y * 30, 200));
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);

    FXEFFECT fx = fxMake(1, 1, -1, 8, 8, 1);
    fxBreakAtPace = 1;
    EXPECT_EQ(fxBitmapDisplay(tile, 0, 0, 32, 16, hwnd, 0, 0, &fx), FXERR_BREAKOUT);
    std::string where;
    EXPECT_EQ(Mismatches(0, 0, 32, 16,
                         [](int x, int y) { return y == 0 ? RGB((x % 8) * 30, 0, 200) : RGB(0, 0, 0); }, where),
              0)
        << "first at" << where;

    fxBreakAtPace = 0;
    EXPECT_EQ(fxBitmapDisplay(tile, 0, 0, 32, 16, hwnd, 0, 0, &fx), FX_OK);
    EXPECT_EQ(Mismatches(0, 0, 32, 16, [](int x, int y) { return RGB((x % 8) * 30, (y % 8) * 30, 200); }, where), 0)
        << "first at" << where;
    DeleteObject(tile);
}

}  // namespace
