// How the program's dialogs look on the headless display: their texts, in the stand-in for the
// screen faces, fit the places the templates give them; group box titles and password asterisks
// are drawn as the desktop of the time drew them; a dialog of its own opens in the middle of the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/win.h"

namespace {

constexpr UINT kLook = WM_USER + 200;
constexpr DWORD kShadow = 0x808080, kBlack = 0x000000, kWhite = 0xFFFFFF;

std::function<void(HWND)> looking;

void paintAll() {
    MSG m;
    while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
}

BOOL CALLBACK lookingDialog(HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) PostMessage(h, kLook, 0, 0);
    if (m != kLook) return m == WM_INITDIALOG;
    paintAll();
    looking(h);
    EndDialog(h, 1);
    return TRUE;
}

// Runs template `name` with `owner` and hands it, painted, to `look`.
void lookAt(LPCSTR name, HWND owner, std::function<void(HWND)> look) {
    looking = std::move(look);
    EXPECT_EQ(DialogBox(nullptr, name, owner, lookingDialog), 1);
}

const struct {
    LPCSTR name;
    const char* what;
} kProgramDialogs[] = {{MAKEINTRESOURCE(2000), "Change Password"}, {MAKEINTRESOURCE(2001), "password prompt"},
                       {MAKEINTRESOURCE(2002), "invalid password"}, {MAKEINTRESOURCE(2003), "setup"},
                       {"About...", "about"},                     {"Help", "help"}};

// Group boxes: a title longer than its box, and one that fits.
const DLGITEMTEMPLATE kFrames[] = {
    {WC_BUTTON, -1, "A title much longer than the box it names", BS_GROUPBOX, 4, 4, 60, 30},
    {WC_BUTTON, -1, "Short", BS_GROUPBOX, 4, 40, 60, 30},
};
const DLGTEMPLATE kFramesTemplate = {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 70, 76, "Frames", "Helv", 8, 2,
                                     kFrames};
constexpr UINT kFramesId = 60200;

DWORD pixelAt(HWND control, int x, int y) {
    RECT r;
    GetWindowRect(control, &r);
    return ZephyrScreenPixel(r.left + x, r.top + y);
}

TEXTMETRIC metricsOf(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return tm;
}

// The size of `text` laid out in the control's font within `width`.
RECT extentOf(HWND control, const char* text, int width, UINT format) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawText(dc, text, -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r;
}

class DialogLook : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            const RESOURCEENTRY frames{5, kFramesId, &kFramesTemplate, sizeof kFramesTemplate};
            RegisterResources(&frames, 1);
            return true;
        }();
        (void)registered;
        ASSERT_TRUE(ZephyrSetDisplay("headless:800x600x32"));
    }
    void TearDown() override {
        EXPECT_EQ(ZephyrLiveObjects(ZK_WINDOW), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_FONT), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_DC), 0);
    }
};

}  // namespace

// Each text is whole in its place: as wide as the control leaves it, in no more lines than fit.
TEST_F(DialogLook, EveryTextOfTheProgramsDialogsFitsItsPlace) {
    for (const auto& d : kProgramDialogs) {
        SCOPED_TRACE(d.what);
        lookAt(d.name, nullptr, [](HWND dlg) {
            for (HWND c : platform::window(dlg)->children) {
                char text[512];
                if (GetWindowText(c, text, sizeof text) == 0) continue;
                SCOPED_TRACE(text);
                RECT client;
                GetClientRect(c, &client);
                const DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
                const TEXTMETRIC tm = metricsOf(c);
                if (platform::isClass(c, WC_STATIC)) {
                    RECT e = extentOf(c, text, client.right, DT_WORDBREAK | (style & SS_NOPREFIX ? DT_NOPREFIX : 0));
                    EXPECT_LE(e.right, client.right);
                    EXPECT_LE(e.bottom / tm.tmHeight, std::max<int>(1, client.bottom / tm.tmHeight));
                    continue;
                }
                const DWORD type = style & BS_TYPEMASK;
                const int width = extentOf(c, text, client.right, DT_SINGLELINE).right;
                if (type == BS_GROUPBOX) EXPECT_LE(width, client.right - 1 - 2 * 6);  // the edge less its corners
                else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) EXPECT_LE(width, client.right - 13 - 4);
                else EXPECT_LE(width, client.right - 2 * 3);  // inside the button's edges
            }
        });
    }
}

// Smoothed, the font's asterisk is a few faint pixels: each is drawn solid in the text's colour,
// the same for every character.
TEST_F(DialogLook, PasswordAsterisksAreSolidInTheTextColour) {
    lookAt(MAKEINTRESOURCE(2000), nullptr, [](HWND dlg) {
        HWND edit = nullptr;
        for (HWND c : platform::window(dlg)->children)
            if (platform::isClass(c, WC_EDIT) && IsWindowEnabled(c)) edit = c;
        ASSERT_NE(edit, nullptr);
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDOK)), TRUE);  // no caret
        RECT r;
        GetClientRect(edit, &r);
        auto ink = [&](const char* typed) {
            SetWindowText(edit, typed);
            paintAll();
            int black = 0;
            for (int y = 1; y < r.bottom - 1; ++y)  // inside the edit's ring
                for (int x = 1; x < r.right - 1; ++x) {
                    DWORD p = pixelAt(edit, x, y);
                    EXPECT_TRUE(p == kBlack || p == kWhite) << std::hex << p << " at " << x << "," << y;
                    black += p == kBlack;
                }
            return black;
        };
        const int one = ink("i");
        EXPECT_GE(one, 5);
        EXPECT_EQ(ink("W&i"), 3 * one);
    });
}

// The title breaks the frame's top edge with a gap each side, and however long it is, the edge
// keeps its line at both corners.
TEST_F(DialogLook, GroupBoxTitlesBreakTheTopEdgeShortOfItsCorners) {
    lookAt(MAKEINTRESOURCE(kFramesId), nullptr, [](HWND dlg) {
        for (HWND box : platform::window(dlg)->children) {
            char title[64];
            GetWindowText(box, title, sizeof title);
            SCOPED_TRACE(title);
            RECT r;
            GetClientRect(box, &r);
            const int line = metricsOf(box).tmHeight / 2, width = extentOf(box, title, r.right, DT_SINGLELINE).right;
            for (int x : {0, 1, 2, 3, int{r.right} - 5, int{r.right} - 4, int{r.right} - 3, int{r.right} - 2})
                EXPECT_EQ(pixelAt(box, x, line), kShadow) << x;
            if (width + 13 <= r.right) {
                EXPECT_NE(pixelAt(box, 6 + width + 1, line), kShadow) << "no gap after";
            }
            EXPECT_NE(pixelAt(box, 5, line), kShadow) << "no gap before";
        }
    });
}

// On a real screen at ZEPHYR_SCALE=3 a 3840 by 2160 monitor is a screen of 1280 by 720 of ours.
TEST_F(DialogLook, ADialogOfItsOwnOpensInTheMiddleOfTheScreen) {
    for (const char* display : {"headless:800x600x32", "headless:1280x720x32", "headless:640x480x8"}) {
        SCOPED_TRACE(display);
        ASSERT_TRUE(ZephyrSetDisplay(display));
        lookAt(MAKEINTRESOURCE(2003), nullptr, [](HWND dlg) {
            RECT r;
            GetWindowRect(dlg, &r);
            const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
            EXPECT_EQ(r.left, (w - (r.right - r.left)) / 2);
            EXPECT_EQ(r.top, (h - (r.bottom - r.top)) / 2);
        });
    }
}
