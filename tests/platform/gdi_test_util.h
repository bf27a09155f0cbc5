// Shared pieces of the drawing tests: a fixture that picks the display and checks that no
// drawing object leaks, and memory bitmaps whose raw pixels a test can set and read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/win.h"

namespace gditest {

inline constexpr int kKinds[] = {ZK_DC, ZK_BITMAP, ZK_BRUSH, ZK_FONT, ZK_PALETTE};

inline std::array<int, 5> liveCounts() {
    std::array<int, 5> c{};
    for (int i = 0; i < 5; ++i) c[i] = ZephyrLiveObjects(kKinds[i]);
    return c;
}

// Opens a headless display of the given format with a fresh hardware palette; at the end the
// live object counts must be what they were at the start.
class GdiFixture : public ::testing::Test {
protected:
    explicit GdiFixture(int bpp = 32) : bpp_(bpp) {}
    void SetUp() override {
        std::string display = "headless:64x48x" + std::to_string(bpp_);
        ASSERT_TRUE(ZephyrSetDisplay(display.c_str()));
        platform::resetHardwarePalette();
        start_ = liveCounts();
    }
    void TearDown() override {
        ZephyrObserveBlits(nullptr);
        EXPECT_EQ(liveCounts(), start_) << "drawing objects leaked (DC, bitmap, brush, font, palette)";
    }
    int bpp_;
    std::array<int, 5> start_{};
};

// A memory DC with a new bitmap of any format selected; frees both.
class MemBitmap {
public:
    MemBitmap(int w, int h, int bpp) {
        bm = CreateBitmap(w, h, 1, bpp, nullptr);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bm);
    }
    explicit MemBitmap(HBITMAP adopt) : bm(adopt) {
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bm);
    }
    ~MemBitmap() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    MemBitmap(const MemBitmap&) = delete;
    MemBitmap& operator=(const MemBitmap&) = delete;

    platform::Surface& surface() const { return platform::bitmapOf(bm)->surface; }
    int width() const { return surface().width; }
    int height() const { return surface().height; }
    uint32_t at(int x, int y) const {
        const platform::Surface& s = surface();
        return s.bpp == 32 ? s.row32(y)[x] : s.row(y)[x];
    }
    void set(int x, int y, uint32_t p) {
        platform::Surface& s = surface();
        if (s.bpp == 32)
            s.row32(y)[x] = p;
        else
            s.row(y)[x] = static_cast<uint8_t>(p);
    }
    void fill(uint32_t p) {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) set(x, y, p);
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) v.push_back(at(x, y));
        return v;
    }

    HBITMAP bm = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

// Where pixels differ from the fill value: the ink's bounding box (right and bottom exclusive).
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

inline Ink inkOf(const MemBitmap& m, uint32_t background) {
    Ink k;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (m.at(x, y) != background) {
                k.left = std::min(k.left, x);
                k.top = std::min(k.top, y);
                k.right = std::max(k.right, x + 1);
                k.bottom = std::max(k.bottom, y + 1);
            }
    return k;
}

// A window class whose windows are not erased before a paint, so their backing keeps what the
// test drew; fixtures register it in SetUp and unregister it in TearDown.
inline constexpr char kKeepingClass[] = "GdiKeepingWindow";
inline LRESULT CALLBACK keepingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(h, msg, w, l);
}
inline void registerKeepingClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = keepingProc;
    wc.lpszClassName = kKeepingClass;
    RegisterClass(&wc);
}

}  // namespace gditest
