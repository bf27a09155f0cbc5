// The setup dialog driven as a user drives it.
#include "resources/ids.h"
#include "support/dialogs.h"

namespace {

// Reads the text as unsigned, so 65535 does not turn negative; text that is not a number gives 0.
int itemInt(HWND dlg, int id) { return static_cast<int>(GetDlgItemInt(dlg, id, nullptr, FALSE)); }
// The bar is a control of its own, so its position is asked for with SB_CTL and not as part of the
// dialog's frame.
int barPos(HWND dlg, int id) { return GetScrollPos(GetDlgItem(dlg, id), SB_CTL); }

}  // namespace

TEST(SetupDialog, OpensWithTheDefaultsAndTheProtectionBoxRulesSetPassword) {
    inChild([] {
        prepareShell("");
        // The steps run in order, each check on the window then in front: after alt+s that is the
        // Change Password box, and after its Escape the setup dialog again.
        int r = drive(MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), ScreenSaverConfigureDialog,
                      {[](HWND dlg) {
                           CHECK(itemInt(dlg, ID_PAUSE) == 4 && itemInt(dlg, ID_SPLATS) == 25);
                           CHECK(barPos(dlg, ID_SPEED) == 1 && barPos(dlg, ID_EFFECTSSPEED) == 3);
                           CHECK(!IsDlgButtonChecked(dlg, ID_PASSWORDPROTECTED) && !IsDlgButtonChecked(dlg, ID_CIRRUS));
                           CHECK(!enabled(dlg, ID_SETPASSWORD));
                           // Room for the 15 characters of the default opponent, trailing spaces
                           // included, and the terminator.
                           char opponent[16];
                           GetDlgItemText(dlg, ID_OPPONENT, opponent, sizeof(opponent));
                           CHECK(std::string(opponent) == "VISITORS       ");
                           CHECK(GetFocus() == GetDlgItem(dlg, IDOK));
                       },
                       press("alt+p"),
                       [](HWND dlg) { CHECK(IsDlgButtonChecked(dlg, ID_PASSWORDPROTECTED) && enabled(dlg, ID_SETPASSWORD)); },
                       // Set Password, cancelled: the focus comes back to OK.
                       press("alt+s"), [](HWND box) { CHECK(text(box) == "Change Password"); }, press("Escape"),
                       [](HWND dlg) { CHECK(GetFocus() == GetDlgItem(dlg, IDOK)); },
                       press("alt+p"), [](HWND dlg) { CHECK(!enabled(dlg, ID_SETPASSWORD)); }, press("Escape")});
        CHECK(r == FALSE);
        // The result 4 is the length of the fallback "none": leaving with Escape has written no
        // protection key, although the box was switched on and off.
        char value[8];
        CHECK(GetPrivateProfileString(szAppName, szIsPassword, "none", value, sizeof(value), szIniFile) == 4);
    });
}

// Hand-edited numbers show as the 16-bit values the settings hold.
TEST(SetupDialog, NumbersShowAsTheirSixteenBitValues) {
    inChild([] {
        // 65535 is held as -1 in 16 bits and shown unsigned, so it reads 65535 again; 65536 loses
        // its only set bit and shows as 0.
        prepareShell("[ScreenSaver.ZEPHYR]\nPause=65535\nRandom Splats=65536\n");
        int r = drive(MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), ScreenSaverConfigureDialog,
                      {[](HWND dlg) { CHECK(itemInt(dlg, ID_PAUSE) == 65535 && itemInt(dlg, ID_SPLATS) == 0); },
                       press("Escape")});
        CHECK(r == FALSE);
    });
}

TEST(SetupDialog, ScrollBarsMoveByArrowsAndThumbButNotByPage) {
    inChild([] {
        prepareShell("[ScreenSaver.ZEPHYR]\nSpeed=2\nEffects Speed=5\n");
        int r = drive(MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), ScreenSaverConfigureDialog,
                      {[](HWND dlg) {
                           HWND speed = GetDlgItem(dlg, ID_SPEED), effects = GetDlgItem(dlg, ID_EFFECTSSPEED);
                           // Builds WM_HSCROLL as a scroll bar control would send it: the code in
                           // the low word, the thumb position in the high word and the bar's
                           // handle in lParam. The dialog needs that handle to tell the two bars
                           // apart.
                           auto scroll = [dlg](HWND bar, int code, int pos) {
                               SendMessage(dlg, WM_HSCROLL, MAKELONG(code, pos), reinterpret_cast<LPARAM>(bar));
                           };
                           scroll(speed, SB_LINEDOWN, 0);  // held at the end of the range
                           CHECK(barPos(dlg, ID_SPEED) == 2);
                           // Two steps up from 2 reach 0. Had the line down above gone past the
                           // end to 3, they would stop at 1.
                           scroll(speed, SB_LINEUP, 0);
                           scroll(speed, SB_LINEUP, 0);
                           CHECK(barPos(dlg, ID_SPEED) == 0);
                           // Neither a page step nor the end of scrolling may change the value,
                           // even though both carry position 0 here.
                           scroll(effects, SB_PAGEDOWN, 0);
                           scroll(effects, SB_ENDSCROLL, 0);
                           CHECK(barPos(dlg, ID_EFFECTSSPEED) == 5);
                           // Only a thumb message uses the position it carries, so the bar jumps
                           // straight from 5 to 8.
                           scroll(effects, SB_THUMBTRACK, 8);
                           CHECK(barPos(dlg, ID_EFFECTSSPEED) == 8);
                       },
                       press("Return")});
        CHECK(r == TRUE);
        // Return saves what the bars show. The fallback -1 sets a stored 0 apart from a key that
        // was never written.
        CHECK(GetPrivateProfileInt(szAppName, szSpeedName, -1, szIniFile) == 0);
        CHECK(GetPrivateProfileInt(szAppName, szSpeedEffectsName, -1, szIniFile) == 8);
    });
}

TEST(SetupDialog, ClicksInsideTheFramesReachTheirControls) {
    inChild([] {
        prepareShell("[ScreenSaver.ZEPHYR]\nSpeed=0\n");
        // Clicks through the injected mouse and not by a message to the control, so finding the
        // window under the pointer is tested too. GetWindowRect gives screen coordinates, which is
        // what moveto takes.
        auto clickAt = [](HWND dlg, int id, bool rightEnd) {
            RECT r;
            GetWindowRect(GetDlgItem(dlg, id), &r);
            // Three pixels in from the right edge lies on the bar's right arrow; the middle serves
            // for a control without arrows.
            int x = rightEnd ? r.right - 3 : (r.left + r.right) / 2;
            CHECK(ZephyrInject(("moveto " + std::to_string(x) + " " + std::to_string((r.top + r.bottom) / 2)).c_str()));
            CHECK(ZephyrInject("click left"));
        };
        int r = drive(MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), ScreenSaverConfigureDialog,
                      {[&](HWND dlg) { clickAt(dlg, ID_SPEED, true); },
                       [&](HWND dlg) {
                           // The click is checked one step after it was injected, since the
                           // dialog's message loop has to handle it first. One press on the arrow
                           // moves the bar from 0 to 1.
                           CHECK(barPos(dlg, ID_SPEED) == 1);
                           clickAt(dlg, ID_PAUSE, false);
                       },
                       [](HWND dlg) { CHECK(GetFocus() == GetDlgItem(dlg, ID_PAUSE)); }, press("Escape")});
        CHECK(r == FALSE);
    });
}
