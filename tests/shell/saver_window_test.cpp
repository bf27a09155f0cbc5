// The saver window's default handling of input, each case in a fresh process (the shell keeps
// its state in module globals for the life of the process).
#include <string>
#include <vector>

#include "support/saver.h"

namespace {

// Takes the messages off the queue as it counts them, so a second call sees only the closes posted
// since the first. A close that was sent instead of posted does not show up here, which is why
// some tests ask IsWindow as well.
int closesQueued(HWND h) {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, h, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++n;
    return n;
}

// Changes the setting in the ini file behind the back of a running saver. The shell learns of it
// only when it next reads the file.
void setProtection(int value) {
    char v[8];
    std::snprintf(v, sizeof(v), "%d", value);
    WritePrivateProfileString(szAppName, szIsPassword, v, szIniFile);
}

// The message carries a zero lParam, so the position has to come from the cursor itself, which
// must therefore be set first.
void moveTo(HWND h, int x, int y) {
    SetCursorPos(x, y);
    DefScreenSaverProc(h, WM_MOUSEMOVE, 0, 0);
}

}  // namespace

struct Movement {
    const char* name;
    std::vector<POINT> positions;  // each one a WM_MOUSEMOVE; the first records the reference
    bool ends;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Movement. Without it a failure prints the parameter as raw bytes.
void PrintTo(const Movement& m, std::ostream* os) { *os << m.name; }

class MovementTest : public testing::TestWithParam<Movement> {};

TEST_P(MovementTest, EndsOnlyBeyondThreePixelsFromTheReference) {
    inChild([] {
        HWND h = startSaver("");
        for (POINT p : GetParam().positions) moveTo(h, p.x, p.y);
        CHECK(closesQueued(h) == (GetParam().ends ? 1 : 0));
    });
}

// The distance is the sum of both axes from the reference, not from the previous position. From
// (100,100) to (98,102) is 2 + 2 = 4, which ends the saver; (102,102) ends it too, though the last
// step was only 2. (101,101) is 2 away, however long the path to it.
INSTANTIATE_TEST_SUITE_P(
    Shell, MovementTest,
    testing::Values(Movement{"FirstMoveOnlyRecords", {{10, 10}}, false},
                    Movement{"ThreePixels", {{100, 100}, {103, 100}}, false},
                    Movement{"FourPixels", {{100, 100}, {104, 100}}, true},
                    Movement{"DiagonalSumOfFour", {{100, 100}, {98, 102}}, true},
                    Movement{"SmallMovesAddUp", {{100, 100}, {102, 100}, {102, 102}}, true},
                    Movement{"BackAndForthDoesNot", {{100, 100}, {102, 100}, {100, 100}, {101, 101}}, false}),
    [](const auto& info) { return info.param.name; });

TEST(Shell, KeysAndButtonsEndTheSaverReleasesAndCharactersDoNot) {
    struct Case {
        UINT msg;
        bool ends;
    } cases[] = {{WM_KEYDOWN, true},     {WM_SYSKEYDOWN, true},  {WM_LBUTTONDOWN, true}, {WM_RBUTTONDOWN, true},
                 {WM_MBUTTONDOWN, true}, {WM_KEYUP, false},      {WM_CHAR, false},       {WM_LBUTTONUP, false},
                 {WM_LBUTTONDBLCLK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // A fresh child for each message: once one check has passed, later input is swallowed, and
        // the cases after it would count no close.
        inChild([&] {
            HWND h = startSaver("");
            DefScreenSaverProc(h, c.msg, 'A', 0);
            CHECK(closesQueued(h) == (c.ends ? 1 : 0));
        });
    }
}

TEST(Shell, InputAfterAPassingCheckIsSwallowed) {
    inChild([] {
        HWND h = startSaver("");
        DefScreenSaverProc(h, WM_KEYDOWN, 'A', 0);
        CHECK(DefScreenSaverProc(h, WM_KEYDOWN, 'B', 0) == 0);
        SetCursorPos(0, 0);
        DefScreenSaverProc(h, WM_LBUTTONDOWN, 0, 0);
        CHECK(closesQueued(h) == 1);
    });
}

TEST(Shell, ClickNudgesTheCursorUpAndRightOrLeftInTheCorner) {
    inChild([] {
        HWND h = startSaver("PWProtected=1");  // checks fail, so the saver stays for the next click
        int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        struct Case {
            // On a 640 by 480 screen the corner case goes from (639,479) to (638,478): with right
            // blocked and the bottom reached, the nudge turns left but still goes up.
            POINT from, to;
        } cases[] = {
            {{100, 100}, {101, 99}},
            {{static_cast<SHORT>(cx - 1), static_cast<SHORT>(cy - 1)},
             {static_cast<SHORT>(cx - 2), static_cast<SHORT>(cy - 2)}},
            // Only one axis blocked: still to the right, where the move clamps.
            {{static_cast<SHORT>(cx - 1), 50}, {static_cast<SHORT>(cx - 1), 49}},
        };
        for (const Case& c : cases) {
            SetCursorPos(c.from.x, c.from.y);
            DefScreenSaverProc(h, WM_LBUTTONDOWN, 0, 0);
            POINT p;
            GetCursorPos(&p);
            CHECK(p.x == c.to.x && p.y == c.to.y);
        }
        CHECK(closesQueued(h) == 0);
    });
}

TEST(Shell, SystemCommandsToCloseOrSaveHaveNoEffect) {
    inChild([] {
        HWND h = startSaver("");
        CHECK(DefScreenSaverProc(h, WM_SYSCOMMAND, SC_SCREENSAVE, 0) == 0);
        CHECK(DefScreenSaverProc(h, WM_SYSCOMMAND, SC_CLOSE, 0) == 0);
        // The default handling of SC_CLOSE sends WM_CLOSE directly, which would destroy the window
        // and leave nothing in the queue, so both are checked.
        CHECK(IsWindow(h));
        CHECK(closesQueued(h) == 0);
    });
}

TEST(Shell, DeactivationIsRefusedAndALostActivationIsAMovement) {
    inChild([] {
        HWND h = startSaver("");
        CHECK(GetActiveWindow() == h && GetFocus() == h);
        CHECK(DefScreenSaverProc(h, WM_NCACTIVATE, FALSE, 0) == FALSE);
        SetCursorPos(200, 200);
        DefScreenSaverProc(h, WM_ACTIVATE, WA_INACTIVE, 0);  // records the reference
        SetCursorPos(205, 200);
        // The cursor is now 5 pixels from the reference at (200,200), beyond the limit of 3, so
        // losing the activation counts as a movement that ends an unprotected saver.
        DefScreenSaverProc(h, WM_ACTIVATEAPP, FALSE, 0);
        CHECK(closesQueued(h) == 1);
    });
}

TEST(Shell, ProtectionOnKeepsTheSaverWhileThePromptCannotOpen) {
    for (int value : {1, 2}) {
        inChild([value] {
            HWND h = startSaver("PWProtected=" + std::to_string(value));
            // This failed check is what fixes the protection as on for the rest of the process;
            // the change to 0 below must come after it.
            DefScreenSaverProc(h, WM_KEYDOWN, 'A', 0);
            CHECK(closesQueued(h) == 0);
            CHECK(GetFocus() == h);
            // Protection turned off during the lock does not end it.
            setProtection(0);
            DefScreenSaverProc(h, WM_KEYDOWN, 'A', 0);
            CHECK(closesQueued(h) == 0);
        });
    }
    // The flag is read afresh at every check while it is off.
    inChild([] {
        HWND h = startSaver("PWProtected=0");
        setProtection(1);
        DefScreenSaverProc(h, WM_KEYDOWN, 'A', 0);
        CHECK(closesQueued(h) == 0);
    });
}

// A check that fails gives the saver window the focus back, which tells that a movement checked.
static bool checks(HWND h, int x, int y) {
    // Clears the focus left by an earlier check, which would otherwise pass for a new one. The
    // helper needs protection on, since it recognises a check by its failure.
    SetFocus(nullptr);
    moveTo(h, x, y);
    return GetFocus() == h;
}

TEST(Shell, AFailedCheckFromAMovementForgetsTheReferenceOneFromAKeyKeepsIt) {
    inChild([] {
        HWND h = startSaver("PWProtected=1");
        moveTo(h, 100, 100);
        CHECK(checks(h, 110, 100));    // which fails
        // 100 pixels away on each axis, yet no check: the failed one dropped the reference, so
        // this position becomes the new one. From it, 203 is 3 away and 204 is 4.
        CHECK(!checks(h, 200, 200));   // only records a new reference
        CHECK(!checks(h, 203, 200));
        CHECK(checks(h, 204, 200));
    });
    inChild([] {
        HWND h = startSaver("PWProtected=1");
        moveTo(h, 100, 100);
        DefScreenSaverProc(h, WM_KEYDOWN, 'A', 0);  // fails; the reference stays
        // 4 pixels from the reference at (100,100). Had the key's failed check dropped it, this
        // move would only record a position.
        CHECK(checks(h, 104, 100));
    });
}

TEST(Shell, SaverWindowCoversTheScreenOnTopAndBlack) {
    inChild([] {
        HWND h = startSaver("");
        RECT r;
        GetWindowRect(h, &r);
        CHECK(r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
              r.bottom == GetSystemMetrics(SM_CYSCREEN));
        CHECK(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Lets the window paint before the pixels are read. The right and bottom of the rectangle
        // are exclusive, so the last pixel is one less on each axis.
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        CHECK(ZephyrScreenPixel(0, 0) == 0 && ZephyrScreenPixel(r.right - 1, r.bottom - 1) == 0);
        DestroyWindow(h);
        MSG quit;
        // GetMessage returns zero only for WM_QUIT, so this shows that destroying the window ends
        // the message loop with exit code 0.
        CHECK(!GetMessage(&quit, nullptr, 0, 0) && quit.message == WM_QUIT && quit.wParam == 0);
    });
}
