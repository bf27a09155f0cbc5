// The password dialogs driven as a user drives them.
#include <sys/stat.h>

#include "resources/ids.h"
#include "support/dialogs.h"

namespace {

int defaultId(HWND dlg) { return LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)); }
Step typeInto(int id, const std::string& s) {
    return [id, s](HWND dlg) {
        SetFocus(GetDlgItem(dlg, id));
        CHECK(ZephyrInject(("type " + s).c_str()));
    };
}
// The active window is a message box captioned `caption`, not the dialog under it; Enter
// dismisses it.
Step boxSays(const std::string& caption) {
    return [caption](HWND box) {
        CHECK(text(box) == caption && !GetDlgItem(box, ID_NEWPW) && !GetDlgItem(box, ID_PROMPTPW));
        CHECK(ZephyrInject("key Return"));
    };
}

const char kPasswordSection[] = "[ScreenSaver]\nPassword=";

// Holds the left button down on the middle of window h.
void pressOn(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    CHECK(ZephyrInject(
        ("moveto " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2)).c_str()));
    CHECK(ZephyrInject("press left"));
}

std::string stored() {
    char buf[512];
    GetPrivateProfileString(szScreenSaver, szPassword, "(none)", buf, sizeof(buf), szIniFile);
    return buf;
}

}  // namespace

TEST(PasswordDialogs, WithoutAPasswordOnlyNewTextEnablesOkAndAMismatchIsRefused) {
    inChild([] {
        prepareShell("");
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {[](HWND dlg) {
                           CHECK(!enabled(dlg, ID_OLDPW) && !enabled(dlg, ID_OLDPWLABEL) && !enabled(dlg, IDOK));
                           CHECK(defaultId(dlg) == IDCANCEL);
                           CHECK(GetFocus() == GetDlgItem(dlg, ID_NEWPW));
                       },
                       typeInto(ID_NEWPW, "abc"),
                       [](HWND dlg) { CHECK(enabled(dlg, IDOK) && defaultId(dlg) == IDOK); },
                       [](HWND dlg) { SetDlgItemText(dlg, ID_NEWPW, ""); },
                       [](HWND dlg) { CHECK(!enabled(dlg, IDOK) && defaultId(dlg) == IDCANCEL); },
                       typeInto(ID_NEWPW, "abc"), typeInto(ID_RETYPEPW, "abd"), press("Return"),
                       boxSays("Change Password"),
                       [](HWND dlg) {
                           CHECK(text(GetDlgItem(dlg, ID_NEWPW)).empty() && text(GetDlgItem(dlg, ID_RETYPEPW)).empty());
                           CHECK(GetFocus() == GetDlgItem(dlg, ID_NEWPW));
                       },
                       typeInto(ID_NEWPW, "abc"), typeInto(ID_RETYPEPW, "ABC"), press("Return")});
        CHECK(r == TRUE);
        char entry[21] = "Abc";
        CHECK(PasswordMatchesStored(entry));
    });
}

TEST(PasswordDialogs, WithAPasswordTheOldOneIsAskedForFirstAndCanClearIt) {
    inChild([] {
        prepareShell("");
        char set[21] = "old";
        CHECK(StorePassword(set));
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {[](HWND dlg) {
                           for (int id : {ID_NEWPW, ID_NEWPWLABEL, ID_RETYPEPW, ID_RETYPEPWLABEL})
                               CHECK(!enabled(dlg, id));
                           CHECK(GetFocus() == GetDlgItem(dlg, ID_OLDPW));
                       },
                       typeInto(ID_OLDPW, "x"),
                       [](HWND dlg) {
                           for (int id : {ID_NEWPW, ID_NEWPWLABEL, ID_RETYPEPW, ID_RETYPEPWLABEL})
                               CHECK(enabled(dlg, id));
                       },
                       [](HWND dlg) { SetDlgItemText(dlg, ID_OLDPW, ""); },
                       [](HWND dlg) { CHECK(!enabled(dlg, ID_NEWPW) && !enabled(dlg, ID_RETYPEPW)); },
                       // A wrong old password empties all three fields.
                       typeInto(ID_OLDPW, "bad"), typeInto(ID_NEWPW, "n"), typeInto(ID_RETYPEPW, "n"),
                       press("Return"), boxSays("Change Password"),
                       [](HWND dlg) {
                           for (int id : {ID_OLDPW, ID_NEWPW, ID_RETYPEPW}) CHECK(text(GetDlgItem(dlg, id)).empty());
                           CHECK(GetFocus() == GetDlgItem(dlg, ID_OLDPW));
                       },
                       // The right one, in other letters, with nothing new: the password is cleared.
                       typeInto(ID_OLDPW, "OLD"), press("Return")});
        CHECK(r == TRUE);
        CHECK(stored().empty());
    });
}

TEST(PasswordDialogs, HelpHasNoViewerHereAndSaysSo) {
    inChild([] {
        prepareShell("");
        MyHelpMessage = RegisterWindowMessage(szAppName);
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {[](HWND dlg) { PostMessage(dlg, MyHelpMessage, 0, 0); }, boxSays(szName),
                       [](HWND dlg) { CHECK(IsWindow(dlg)); }, press("Escape")});
        CHECK(r == FALSE);
        CHECK(stored() == "(none)");
    });
}

TEST(PasswordDialogs, OneWrongEntryClosesThePromptAfterTheInvalidBox) {
    inChild([] {
        prepareShell(std::string(kPasswordSection) + "\n");
        // The box takes no key for the second after a wrong entry: a step every 20 ms waits it out.
        std::vector<Step> steps{typeInto(ID_PROMPTPW, "nope"), press("Return"),
                                [](HWND box) { CHECK(GetDlgItem(box, ID_INVALIDICON) != nullptr); }, press("Return"),
                                [](HWND box) { CHECK(GetDlgItem(box, ID_INVALIDICON) != nullptr); }};
        steps.insert(steps.end(), 60, [](HWND) {});
        steps.push_back(press("Return"));
        int r = drive(MAKEINTRESOURCE(DLG_GETPASSWORD), DlgGetPassword, steps);
        CHECK(r == FALSE);
        // With no password set, an empty entry unlocks.
        r = drive(MAKEINTRESOURCE(DLG_GETPASSWORD), DlgGetPassword, {press("Return")});
        CHECK(r == TRUE);
    });
}

TEST(PasswordDialogs, ThePromptSwallowsWindowSwitchingAndTheTaskList) {
    const struct {
        UINT cmd;
        BOOL prompt, invalidBox;
    } cases[] = {{SC_NEXTWINDOW, TRUE, TRUE},  {SC_PREVWINDOW, TRUE, TRUE}, {SC_TASKLIST, TRUE, TRUE},
                 {SC_HOTKEY, TRUE, TRUE},      {SC_CLOSE, TRUE, FALSE},     {SC_SCREENSAVE, FALSE, FALSE}};
    for (const auto& c : cases) {
        EXPECT_EQ(DlgGetPassword(nullptr, WM_SYSCOMMAND, c.cmd, 0), c.prompt) << c.cmd;
        EXPECT_EQ(DlgInvalidPassword(nullptr, WM_SYSCOMMAND, c.cmd, 0), c.invalidBox) << c.cmd;
    }
}

TEST(PasswordDialogs, APasswordThatCannotBeStoredIsNotReportedAsStored) {
    inChild([] {
        prepareShell("[ScreenSaver.ZEPHYR]\nPWProtected=1\n");
        // The user has made the file read-only.
        std::string path = std::string(std::getenv("ZEPHYR_CONFIG_DIR")) + "/control.ini";
        CHECK(chmod(path.c_str(), 0444) == 0);
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {typeInto(ID_NEWPW, "abc"), typeInto(ID_RETYPEPW, "abc"), press("Return"),
                       [](HWND box) { CHECK(!GetDlgItem(box, ID_NEWPW)); },  // the box that says so
                       press("Return")});
        CHECK(r == FALSE);
        CHECK(stored() == "(none)");
    });
}

// Found by the dialog fuzzer: Enter pressed with the mouse button held on an edit opened the
// mismatch box while the edit kept the mouse, so a click on the box went to the disabled dialog
// under it, took the activation and the keyboard, and Escape could no longer close the box.
TEST(PasswordDialogs, ABoxOpenedWhileTheMouseIsHeldOnTheDialogKeepsTheInput) {
    inChild([] {
        prepareShell("");
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {typeInto(ID_NEWPW, "a"), typeInto(ID_RETYPEPW, "b"),
                       [](HWND dlg) { pressOn(GetDlgItem(dlg, ID_RETYPEPW)); }, press("Return"),
                       [](HWND box) {
                           CHECK(!GetDlgItem(box, ID_NEWPW) && GetCapture() == nullptr);
                           CHECK(ZephyrInject("release left"));
                           pressOn(box);
                       },
                       [](HWND box) { CHECK(!GetDlgItem(box, ID_NEWPW) && GetFocus() && GetParent(GetFocus()) == box); },
                       press("Escape"), [](HWND dlg) { CHECK(GetDlgItem(dlg, ID_NEWPW) != nullptr); },
                       [](HWND) { CHECK(ZephyrInject("release left")); }, press("Escape")});
        CHECK(r == FALSE);
    });
}

// A press that a box opening above cut short is no click when the button goes up after it.
TEST(PasswordDialogs, AButtonPressCutShortByABoxIsNoClick) {
    inChild([] {
        prepareShell("");
        int r = drive(MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword,
                      {[](HWND dlg) { pressOn(GetDlgItem(dlg, IDCANCEL)); },
                       // What a modal box does to its owner while it is up.
                       [](HWND dlg) {
                           EnableWindow(dlg, FALSE);
                           EnableWindow(dlg, TRUE);
                       },
                       [](HWND) { CHECK(ZephyrInject("release left")); },
                       [](HWND dlg) { CHECK(GetDlgItem(dlg, IDCANCEL) != nullptr); }, press("Escape")});
        CHECK(r == FALSE);
    });
}
