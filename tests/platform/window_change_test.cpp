// A window DC used again and again while windows change: every draw lands where the window is
// now, at its size now, and a window gone takes no drawing; paints still come for the windows
// left waiting.
#include "gdi_test_util.h"

using gditest::GdiFixture;

namespace {

class WindowChange : public GdiFixture {
protected:
    void SetUp() override {
        GdiFixture::SetUp();
        gditest::registerKeepingClass();
    }
    void TearDown() override {
        for (HWND h : {top, child})
            if (IsWindow(h)) DestroyWindow(h);
        UnregisterClass(gditest::kKeepingClass, nullptr);
        GdiFixture::TearDown();
    }
    static HWND make(int x, int y, int w, int h, HWND parent = nullptr) {
        return CreateWindowEx(0, gditest::kKeepingClass, "", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y, w, h,
                              parent, nullptr, nullptr, nullptr);
    }
    // Fills all the DC can reach with one colour.
    static BOOL fill(HDC dc, COLORREF c) {
        HBRUSH br = CreateSolidBrush(c);
        RECT all{-1000, -1000, 1000, 1000};
        int done = FillRect(dc, &all, br);
        DeleteObject(br);
        return done;
    }
    // The screen's pixels that are c are exactly the rectangle r.
    static void expectOnly(const RECT& r, DWORD c) {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_EQ(ZephyrScreenPixel(x, y) == c, in) << x << "," << y;
            }
    }
    HWND top = nullptr, child = nullptr;
};

}  // namespace

TEST_F(WindowChange, ADcDrawsWhereItsWindowIsNowAtItsSizeNow) {
    top = make(2, 3, 40, 30);
    child = make(5, 4, 10, 8, top);
    struct Step {
        HWND moved;
        RECT place;  // the moved window's new place, in its parent's client area or on the screen
        RECT child;  // where the child's pixels then lie on the screen
    };
    const Step steps[] = {
        {nullptr, {}, {7, 7, 17, 15}},
        {child, {1, 2, 13, 7}, {3, 5, 15, 10}},      // the child moves and grows
        {top, {20, 10, 60, 40}, {21, 12, 33, 17}},   // the top-level window carries it along
        {top, {20, 10, 28, 14}, {21, 12, 28, 14}},   // and shrinks its backing under it
        {top, {0, 0, 50, 40}, {1, 2, 13, 7}},        // grows again from nothing drawn
    };
    HDC dc = GetDC(child);
    int i = 0;
    for (const Step& s : steps) {
        if (s.moved) MoveWindow(s.moved, s.place.left, s.place.top, s.place.right - s.place.left,
                                s.place.bottom - s.place.top, FALSE);
        // The same DC as before the change, and a colour of its own each time.
        const BYTE blue = static_cast<BYTE>(40 * ++i);
        EXPECT_TRUE(fill(dc, RGB(255, 0, blue)));
        SCOPED_TRACE(testing::Message() << "child at " << s.child.left << "," << s.child.top);
        expectOnly(s.child, 0xFF0000u | blue);
    }
    ReleaseDC(child, dc);
}

TEST_F(WindowChange, AWindowGoneTakesNoDrawingAndItsHandleNoNewWindow) {
    top = make(0, 0, 64, 48);
    HWND gone = make(10, 10, 20, 20);
    HDC dc = GetDC(gone);
    EXPECT_TRUE(fill(dc, RGB(255, 0, 0)));
    DestroyWindow(gone);
    HWND next = make(30, 20, 20, 20);  // may take the slot the old window had
    EXPECT_FALSE(fill(dc, RGB(0, 255, 0)));
    EXPECT_EQ(BitBlt(dc, 0, 0, 5, 5, nullptr, 0, 0, BLACKNESS), FALSE);
    EXPECT_EQ(ReleaseDC(gone, dc), 1);
    expectOnly(RECT{0, 0, 0, 0}, 0x00FF00);
    DestroyWindow(next);
}

TEST_F(WindowChange, PaintsComeForWindowsLeftWaitingWhenOneWaitingGoes) {
    top = make(0, 0, 64, 48);
    HWND waiting = make(10, 10, 20, 20);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    InvalidateRect(waiting, nullptr, FALSE);
    InvalidateRect(top, nullptr, FALSE);
    DestroyWindow(waiting);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, top);
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "painted, nothing waits";
    InvalidateRect(top, nullptr, FALSE);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, top);
    DispatchMessage(&m);
}

// The window that covers the screen draws straight into the screen's pixels; a window shown over
// it, moved off it or gone takes nothing of its pixels with it.
TEST_F(WindowChange, TheCoveringWindowKeepsItsPixelsWhileOthersComeAndGo) {
    top = make(0, 0, 64, 48);
    HDC dc = GetDC(top);
    EXPECT_TRUE(fill(dc, RGB(255, 0, 0)));
    HWND over = make(10, 10, 20, 20);
    HDC overDc = GetDC(over);
    EXPECT_TRUE(fill(overDc, RGB(0, 0, 255)));
    ReleaseDC(over, overDc);
    expectOnly(RECT{10, 10, 30, 30}, 0x0000FFu);
    EXPECT_EQ(ZephyrScreenPixel(9, 9), 0xFF0000u);
    EXPECT_TRUE(fill(dc, RGB(0, 255, 0)));  // drawn under the window over it
    expectOnly(RECT{10, 10, 30, 30}, 0x0000FFu);
    EXPECT_EQ(ZephyrScreenPixel(30, 30), 0x00FF00u);
    DestroyWindow(over);
    expectOnly(RECT{0, 0, 64, 48}, 0x00FF00u);
    MoveWindow(top, 4, 0, 64, 48, FALSE);  // partly off the screen: a backing of its own again
    expectOnly(RECT{4, 0, 64, 48}, 0x00FF00u);
    MoveWindow(top, 0, 0, 64, 48, FALSE);
    EXPECT_TRUE(fill(dc, RGB(255, 0, 255)));
    expectOnly(RECT{0, 0, 64, 48}, 0xFF00FFu);
    ReleaseDC(top, dc);
    DestroyWindow(top);
    expectOnly(RECT{0, 0, 0, 0}, 0xFF00FFu);
    EXPECT_EQ(ZephyrScreenPixel(5, 5), 0u);
}
