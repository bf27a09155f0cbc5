// The message queue, timers, input, focus and the clock, on the headless display.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win.h"

namespace {

// Messages handed to recordingProc, in order of arrival, whether sent directly or dispatched. What
// stays in the queue or is dropped by drain does not show up here.
std::vector<MSG> seen;
bool refuseDeactivation = false;

bool lookAtPointerOnDeactivation = false;

LRESULT CALLBACK recordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    seen.push_back(MSG{h, m, w, l, 0, {0, 0}});
    // FALSE in answer to WM_NCACTIVATE with a zero wParam is how a window refuses to become
    // inactive. The message is recorded first, so a refused one counts too.
    if (m == WM_NCACTIVATE && !w && refuseDeactivation) return FALSE;
    if (m == WM_ACTIVATE && w == WA_INACTIVE && lookAtPointerOnDeactivation) {
        POINT pt;
        GetCursorPos(&pt);  // a saver checks whether the pointer moved
    }
    return DefWindowProc(h, m, w, l);
}

class Queue : public testing::Test {
protected:
    void SetUp() override {
        // The window class outlives each test, so it is registered once; a failed registration
        // leaves the flag false and is tried again.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = recordingProc;
            wc.lpszClassName = "QueueTest";
            // Without CS_DBLCLKS a second quick press would arrive as another WM_LBUTTONDOWN, and
            // the double-click test would fail.
            wc.style = CS_DBLCLKS;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            registered = RegisterClass(&wc);
        }
        ASSERT_TRUE(ZephyrSetDisplay("headless:640x480x32"));  // other suites change it
        // The record and the switches are globals, so they are reset before the window is made:
        // creating it already sends messages through recordingProc.
        seen.clear();
        refuseDeactivation = false;
        lookAtPointerOnDeactivation = false;
        hwnd = make(0, 0, 640, 480);
    }
    void TearDown() override {
        // Destroying hwnd also destroys a window it owns, so by the time other is looked at it may
        // be gone; IsWindow skips that case as well as a null handle.
        for (HWND h : {hwnd, other})
            if (IsWindow(h)) DestroyWindow(h);
        drain();
        EXPECT_EQ(ZephyrLiveObjects(ZK_WINDOW), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_TIMER), 0);
    }
    HWND make(int x, int y, int w, int h, HWND owner = nullptr) {
        return CreateWindowEx(0, "QueueTest", "", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr, nullptr,
                              nullptr);
    }
    // Empties the queue. A paint request comes back until its window is painted, so WM_PAINT has
    // to be dispatched or this loop would not end; other messages are dropped unhandled. The last,
    // empty poll moves the clock on by 1 ms, so tests read the time after draining.
    static void drain() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_PAINT) DispatchMessage(&m);
    }
    static int count(UINT message) {
        int n = 0;
        for (const MSG& m : seen) n += m.message == message;
        return n;
    }
    HWND hwnd = nullptr, other = nullptr;
};

}  // namespace

TEST_F(Queue, EmptyPollsMoveTheVirtualClockOnAndPaintsAloneDoNotSpin) {
    drain();
    DWORD t = timeGetTime();
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(timeGetTime(), t + 1);
    InvalidateRect(hwnd, nullptr, TRUE);
    t = timeGetTime();
    // The paint is taken but not dispatched, so all five polls return it again. Each still costs 1
    // ms, which lets a loop waiting for time to pass come to its end.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_PAINT);  // stays until the window is painted
    }
    EXPECT_EQ(timeGetTime(), t + 5);
}

TEST_F(Queue, TimersComeWhenDueAndAreNeverQueuedTwice) {
    drain();
    ASSERT_EQ(SetTimer(hwnd, 300, 1, nullptr), 300u);
    // A 640-pixel screen ticks about 18 times a second, however short the asked interval.
    MSG m;
    // GetMessage waits on the virtual clock, so the delay can be checked exactly: 55 ms, although
    // 1 ms was asked for.
    DWORD start = timeGetTime();
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 300u);
    EXPECT_EQ(timeGetTime() - start, 55u);
    // Long work between ticks leaves one tick waiting, not many.
    for (int i = 0; i < 1000; ++i) PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    // The loop above asks only for WM_USER and finds nothing, so its 1000 polls take 1000 ms,
    // about 18 periods of 55 ms.
    int timers = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) timers += m.message == WM_TIMER;
    EXPECT_EQ(timers, 1);
    EXPECT_TRUE(KillTimer(hwnd, 300));
    EXPECT_FALSE(KillTimer(hwnd, 300));
}

TEST_F(Queue, PostedMessagesComeFirstThenQuit) {
    drain();
    PostMessage(hwnd, WM_USER, 1, 2);
    // Quit is held back until the posted messages are gone, so WM_USER + 1, posted after it, is
    // still delivered before it.
    PostQuitMessage(7);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    // GetMessage returns FALSE for WM_QUIT but fills in the message all the same, with the exit
    // code in wParam.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x12345), WM_USER, 0, 0));
}

TEST_F(Queue, KeysTranslateToCharactersWithShiftAndAlt) {
    drain();
    ASSERT_TRUE(ZephyrInject("type aB!"));
    ASSERT_TRUE(ZephyrInject("key alt+p"));
    std::vector<UINT> chars, sysChars;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // TranslateMessage posts the character message to the queue, so it is picked up by a later
        // turn of this same loop.
        TranslateMessage(&m);
        if (m.message == WM_CHAR) chars.push_back(static_cast<UINT>(m.wParam));
        if (m.message == WM_SYSCHAR) sysChars.push_back(static_cast<UINT>(m.wParam));
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            EXPECT_EQ(m.hwnd, hwnd);
        }
    }
    EXPECT_EQ(chars, (std::vector<UINT>{'a', 'B', '!'}));
    EXPECT_EQ(sysChars, std::vector<UINT>{'p'});
    EXPECT_FALSE(ZephyrInject("key NoSuchKey"));
}

TEST_F(Queue, CursorMovesClampAndButtonsDoubleClick) {
    drain();
    SetCursorPos(5000, -20);
    POINT p;
    GetCursorPos(&p);
    // On a 640x480 screen the last column is 639, so 5000 becomes 639 and -20 becomes 0.
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 0);
    ZephyrInject("moveto 100 100");
    ZephyrInject("move -3 4");
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 97);
    EXPECT_EQ(p.y, 104);
    ZephyrInject("click left");
    ZephyrInject("click left");
    // The second press falls close enough in time and place to the first to arrive as
    // WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN. The range tested below leaves out
    // WM_MOUSEMOVE.
    std::vector<UINT> buttons;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) buttons.push_back(m.message);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_GE(count(WM_SETCURSOR), 1);  // asked for as the mouse input was taken
}

// The window losing the activation looks at the input again while the loss is being handled: the
// loss is handled once, not again from inside its own handling until the stack runs out.
TEST_F(Queue, InputHandledOnceWhenItsHandlingLooksAtTheInputAgain) {
    lookAtPointerOnDeactivation = true;
    // Creating the window has already activated it; those messages must go, or the count below
    // would include them.
    seen.clear();
    ASSERT_TRUE(ZephyrInject("focusout"));
    EXPECT_EQ(count(WM_ACTIVATE), 1);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Queue, AWindowThatRefusesDeactivationKeepsItAndAnOwnedOneGivesItBack) {
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    refuseDeactivation = true;
    // Showing a new window would normally activate it, but hwnd refuses to give way, so the new
    // one appears without activation or focus.
    other = make(10, 10, 50, 50, hwnd);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    refuseDeactivation = false;
    // SetFocus returns the window that had the focus before, and activates the window it gives the
    // focus to.
    EXPECT_EQ(SetFocus(other), hwnd);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_GE(count(WM_KILLFOCUS), 1);
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), hwnd);  // back to the owner
}
