// The dialog manager on the headless display: templates, the modal loop, the keyboard interface
// and the controls. A test drives its dialog from inside the dialog's own loop: each step runs
// when the input of the step before has been handled.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/user.h"
#include "platform/win.h"

namespace {

// Control ids start at 11 to stay clear of IDOK (1), IDCANCEL (2) and the label's 10.
constexpr int kName = 11, kSecret = 12, kTick = 13, kBar = 14, kHelp = 15, kNarrow = 16;
// The offset of 100 keeps the script's message apart from the dialog manager's own, such as
// DM_SETDEFID, which also lie just above WM_USER.
constexpr UINT kStep = WM_USER + 100;

// The order of the items is the tab order, and it places the label just before the edit its
// mnemonic leads to. Help alone among the buttons lacks WS_TABSTOP. The name and secret edits have
// the same size and border, so their pixels can be compared one for one. The last edit lacks
// ES_AUTOHSCROLL, so its width limits what can be typed.
const DLGITEMTEMPLATE kItems[] = {
    {WC_STATIC, 10, "&Name:", SS_LEFT, 4, 4, 40, 10},
    {WC_EDIT, kName, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 44, 4, 80, 12},
    {WC_EDIT, kSecret, "", WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 44, 20, 80, 12},
    {WC_BUTTON, kTick, "&Tick && go", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 36, 60, 10},
    {WC_SCROLLBAR, kBar, "", SBS_HORZ | WS_TABSTOP, 4, 50, 100, 12},
    {WC_BUTTON, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 4, 40, 14},
    {WC_BUTTON, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 130, 22, 40, 14},
    {WC_BUTTON, kHelp, "&Help", BS_PUSHBUTTON, 130, 40, 40, 14},
    {WC_EDIT, kNarrow, "", WS_BORDER | WS_TABSTOP, 4, 66, 13, 12},
};
// Places and sizes are in dialog units, not pixels. The item count is taken from the array, so a
// new item needs no change here, but tests that walk the tab stops or measure places do depend on
// the list.
const DLGTEMPLATE kTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 180, 84, "Test box",
                               "MS Sans Serif", 8, static_cast<int>(sizeof kItems / sizeof kItems[0]), kItems};
// The id one above this must stay unregistered: the lookup test expects it, and its "#60101"
// spelling, to find nothing.
constexpr UINT kTemplateId = 60100;

// What the test's dialog procedure saw and does.
struct Script {
    std::vector<std::function<void(HWND)>> steps;
    // Index of the next step to run. It is not rewound by show(), so a test that shows a second
    // dialog must assign a new Script first; otherwise the index is already past the new steps,
    // the closing step is not reached and the modal loop does not end.
    size_t next = 0;
    // What the procedure answers to WM_INITDIALOG: TRUE lets the dialog manager set the focus,
    // FALSE keeps the focus the procedure chose.
    BOOL initResult = TRUE;
    // Messages in order of arrival, with time and point left zero. commands() and scrolls() empty
    // the whole list, not only the kind they report.
    std::vector<MSG> seen;
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> handle;  // asked first; TRUE handles
} run;

// Drives the script from inside the modal loop. WM_INITDIALOG posts the first kStep, and each
// kStep runs one step and posts the next, so control returns to the loop between steps and
// injected input can be handled there. When the steps run out nothing more is posted.
BOOL CALLBACK testDialog(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Recording comes before `handle` is asked, so messages that it swallows are listed too. Paint
    // traffic and the script's own kStep are left out.
    if (m != kStep && m != WM_PAINT && m != WM_ERASEBKGND) run.seen.push_back(MSG{h, m, w, l, 0, {0, 0}});
    // A `handle` that answers TRUE to WM_INITDIALOG would keep the first kStep from being posted,
    // and then no step would run. Those that act on WM_INITDIALOG must therefore return FALSE.
    if (run.handle && run.handle(h, m, w, l)) return TRUE;
    switch (m) {
        case WM_INITDIALOG:
            // Posted rather than sent, so the first step runs only after this procedure has
            // returned and the dialog manager has settled the initial focus.
            PostMessage(h, kStep, 0, 0);
            return run.initResult;
        case kStep:
            if (run.next < run.steps.size()) {
                // The index moves on before the step is called, so a kStep arriving while a step
                // is still running would take the following step instead of repeating this one.
                run.steps[run.next++](h);
                PostMessage(h, kStep, 0, 0);
            }
            return TRUE;
        case WM_COMMAND:
            return TRUE;  // recorded; the steps end the dialog
        default:
            return FALSE;
    }
}

LRESULT CALLBACK ownerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Gives each test a cleared display, an empty script and an owner window that fills the screen.
// TearDown then counts live windows, fonts, brushes and device contexts, so a test must release
// whatever it creates or it fails there.
class Dialogs : public testing::Test {
protected:
    void SetUp() override {
        // Resources and window classes belong to the process while SetUp runs before each test,
        // hence the static flag. It takes RegisterClass's result, so a failed registration is
        // tried again by the next test.
        static bool registered = false;
        if (!registered) {
            const RESOURCEENTRY byId{5, kTemplateId, &kTemplate, sizeof kTemplate};
            RegisterResources(&byId, 1);
            const NAMEDRESOURCEENTRY byName{5, "Test Box", &kTemplate, sizeof kTemplate};
            RegisterNamedResources(&byName, 1);
            WNDCLASS wc{};
            wc.lpfnWndProc = ownerProc;
            wc.lpszClassName = "DialogOwner";
            // A stock brush, because the class outlives the test and a brush created for it would
            // still be alive when TearDown expects none.
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            registered = RegisterClass(&wc);
        }
        ASSERT_TRUE(ZephyrSetDisplay("headless:640x480x32"));
        // Besides rewinding the script, this drops the last test's lambdas, which may hold
        // references to locals that no longer exist.
        run = Script{};
        // The owner's corner is at the screen's origin, so a dialog placed relative to its owner
        // has the same numbers in screen coordinates. The placement test relies on this.
        owner = CreateWindowEx(0, "DialogOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override {
        // The owner is destroyed before the queue is emptied, so messages left over from its
        // destruction are discarded as well and do not reach the next test.
        DestroyWindow(owner);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        EXPECT_EQ(ZephyrLiveObjects(ZK_WINDOW), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_FONT), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_BRUSH), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_DC), 0);
    }
    // Runs the test dialog through `steps`, then ends it with 7.
    int show(std::vector<std::function<void(HWND)>> steps, LPCSTR name = MAKEINTRESOURCE(kTemplateId)) {
        // 7 differs from IDOK, IDCANCEL and the -1 of a dialog that could not be created, so
        // getting it back shows that the script ran to its end and nothing else closed the dialog.
        steps.push_back([](HWND h) { EndDialog(h, 7); });
        run.steps = std::move(steps);
        return DialogBox(nullptr, name, owner, testDialog);
    }
    // Identifies the focus by control id, so that tests can compare it with the template's
    // constants instead of window handles.
    static int focusId() { return static_cast<int>(GetWindowWord(GetFocus(), GWW_ID)); }
    // The commands the dialog got since the last look, as (id, notification) pairs, less the
    // edits' focus notifications.
    static std::vector<std::pair<int, int>> commands() {
        // WM_COMMAND carries the control id in the low word of wParam and the notification in the
        // high word. Since reading also clears the record, a step can call this and ignore the
        // result to discard what came before the action it wants to check.
        std::vector<std::pair<int, int>> out;
        for (const MSG& m : run.seen)
            if (m.message == WM_COMMAND && HIWORD(m.wParam) != EN_SETFOCUS && HIWORD(m.wParam) != EN_KILLFOCUS)
                out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        run.seen.clear();
        return out;
    }
    // Paints what waits for it, as an idle queue would.
    static void paintAll() {
        // Tests call this before they read screen pixels, because a changed control is redrawn
        // only when its WM_PAINT is dispatched. Painting validates the window, so the loop ends
        // once no window has an area waiting.
        MSG m;
        while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
    }
    // The key only takes effect when the dialog's loop handles it, so its result is checked in a
    // later step. The assertion leaves this helper alone; the calling step goes on after a
    // failure.
    static void key(const char* name) { ASSERT_TRUE(ZephyrInject((std::string("key ") + name).c_str())); }
    HWND owner = nullptr;
};

using Commands = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(Dialogs, TemplatesAreFoundByIdAndByNameWhateverTheCase) {
    // The last name uses the Win32 convention that a string of "#" and decimal digits stands for a
    // numeric id.
    for (LPCSTR name : {MAKEINTRESOURCE(kTemplateId), "Test Box", "TEST BOX", "test box", "#60100"}) {
        SCOPED_TRACE(IS_INTRESOURCE(name) ? "by id" : name);
        // Needed in each round, as show() replaces the steps but leaves `next` where the previous
        // dialog put it.
        run = Script{};
        EXPECT_EQ(show({}, name), 7);
    }
    // "Test" is the beginning of a registered name and "#" has no digits after it: neither a
    // prefix nor an empty number may match. The dialog is not created, so the script does not run
    // and needs no reset here.
    for (LPCSTR name : {MAKEINTRESOURCE(kTemplateId + 1), "Test", "#60101", "#"}) EXPECT_EQ(show({}, name), -1);
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAgainAfter) {
    // Kept outside the step so the handle can be tested after the dialog has ended.
    HWND dialog = nullptr;
    EXPECT_EQ(show({[&](HWND h) {
        dialog = h;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), h);
        EXPECT_EQ(GetParent(h), owner);
        char caption[32];
        // The length returned leaves out the terminating zero: "Test box" has 8 characters.
        EXPECT_EQ(GetWindowText(h, caption, sizeof caption), 8);
        EXPECT_STREQ(caption, "Test box");
    }}),
              7);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Dialogs, PlacesComeInDialogUnitsOfTheTemplateFont) {
    // A dialog unit is a quarter of the font's average letter width and an eighth of its height.
    LOGFONT lf{};
    // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign asks for that height of the characters
    // themselves, without the internal leading.
    lf.lfHeight = -11;  // 8 points at 96 dots an inch
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "MS Sans Serif");
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The low word of the extent is the width of the 52 letters together.
    int letters = LOWORD(GetTextExtent(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52));
    // The context goes before the font, since a font must not be deleted while it is selected into
    // a device context.
    DeleteDC(dc);
    DeleteObject(font);
    // letters / 26 is the width of two average letters, and adding 1 before halving rounds to the
    // nearest pixel. A total of 338 gives 13, then 14 / 2 = 7.
    const int cx = (letters / 26 + 1) / 2, cy = tm.tmHeight;
    // With a width of zero the horizontal comparisons below would hold for a dialog that has no
    // width at all.
    ASSERT_GT(cx, 3);
    show({[&](HWND h) {
        RECT dlg, ok, cancel;
        GetWindowRect(h, &dlg);
        GetWindowRect(GetDlgItem(h, IDOK), &ok);
        GetWindowRect(GetDlgItem(h, IDCANCEL), &cancel);
        // Horizontal units are quarters of cx, so adding 2 before dividing by 4 rounds to the
        // nearest pixel; vertical units are eighths of cy and add 4. With cx = 6, 40 units are 242
        // / 4 = 60 pixels.
        EXPECT_EQ(ok.right - ok.left, (40 * cx + 2) / 4);
        EXPECT_EQ(ok.bottom - ok.top, (14 * cy + 4) / 8);
        // Each top is rounded by itself and the results subtracted. Rounding the difference of 18
        // units could be a pixel off: with cy = 11 the tops are 30 and 6, 24 apart, while 18 units
        // alone would give 25.
        EXPECT_EQ(cancel.top - ok.top, (22 * cy + 4) / 8 - (4 * cy + 4) / 8);
        // The dialog starts 10 units from its owner's corner, its client area 180 by 84 units.
        EXPECT_EQ(dlg.left, (10 * cx + 2) / 4);
        // The left side is what remains between the dialog's edge and its client area, which is
        // the left frame. The right side is half of the width that the window has beyond its 180
        // client units, so the frame must be equally wide on both sides.
        EXPECT_EQ(ok.left - dlg.left - (130 * cx + 2) / 4, (dlg.right - dlg.left - (180 * cx + 2) / 4) / 2);
    }});
}

TEST_F(Dialogs, ItemTextsNumbersAndChecks) {
    show({[](HWND h) {
        // A text that is not wholly a number, or is out of range for the sign asked for, reads as
        // 0 with `ok` FALSE. Blanks around the digits are allowed. The limits are tried on both
        // sides: 4294967295 fits an unsigned value and 4294967296 does not.
        struct Case {
            const char* text;
            BOOL isSigned;
            UINT value;
            BOOL ok;
        } cases[] = {
            {"42", FALSE, 42, TRUE},         {" 7 ", FALSE, 7, TRUE},         {"", FALSE, 0, FALSE},
            {"x1", FALSE, 0, FALSE},         {"1x", FALSE, 0, FALSE},         {"4294967295", FALSE, 4294967295u, TRUE},
            {"4294967296", FALSE, 0, FALSE}, {"-5", FALSE, 0, FALSE},         {"-5", TRUE, static_cast<UINT>(-5), TRUE},
            {"2147483648", TRUE, 0, FALSE},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            SetDlgItemText(h, kName, c.text);
            // -1 is neither TRUE nor FALSE, so a call that left the flag unwritten would fail the
            // comparison in either case.
            BOOL ok = -1;
            EXPECT_EQ(GetDlgItemInt(h, kName, &ok, c.isSigned), c.value);
            EXPECT_EQ(ok, c.ok);
        }
        // The edit still holds the last case's 2147483648, which was too large as a signed number
        // but is valid as an unsigned one.
        EXPECT_EQ(GetDlgItemInt(h, kName, nullptr, FALSE), 2147483648u);  // no flag asked for
        SetDlgItemInt(h, kName, 4000000000u, FALSE);
        char text[8];
        EXPECT_EQ(GetDlgItemText(h, kName, text, sizeof text), 7);  // cut to fit, with its zero
        EXPECT_STREQ(text, "4000000");
        // Read back further down through its length: "-12" has 3 characters, which shows that the
        // sign was written.
        SetDlgItemInt(h, kName, static_cast<UINT>(-12), TRUE);
        // The buffer still holds "4000000", so the empty string afterwards shows that a missing
        // control clears it rather than leaving it untouched.
        EXPECT_EQ(GetDlgItemText(h, 999, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(SendDlgItemMessage(h, kName, WM_GETTEXTLENGTH, 0, 0), 3);

        EXPECT_EQ(IsDlgButtonChecked(h, kTick), 0u);
        CheckDlgButton(h, kTick, BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(h, kTick), 1u);
        EXPECT_EQ(SendDlgItemMessage(h, kTick, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(h, IDOK), 0u);  // push buttons have no check

        HWND help = GetDlgItem(h, kHelp);
        // EnableWindow returns whether the window was disabled before the call, not whether the
        // call worked: FALSE for the enabled button here, TRUE when it is enabled again.
        EXPECT_FALSE(EnableWindow(help, FALSE));
        EXPECT_FALSE(IsWindowEnabled(help));
        EXPECT_TRUE(EnableWindow(help, TRUE));
        EXPECT_TRUE(IsWindowEnabled(help));
        EXPECT_TRUE(SetWindowText(help, "Hilfe"));
        EXPECT_EQ(GetDlgItemText(h, kHelp, text, sizeof text), 5);
        EXPECT_EQ(GetDlgItem(h, 999), nullptr);
        EXPECT_FALSE(WinHelp(h, "control.hlp", HELP_CONTEXT, 9000));
        EXPECT_NE(LoadIcon(nullptr, IDI_HAND), nullptr);
    }});
    // Ten texts from the table and two SetDlgItemInt calls make 12. The check box and the button's
    // new caption add nothing, as changes made by the program send no command from them.
    EXPECT_EQ(commands(), Commands(12, {kName, EN_CHANGE}));  // every text set tells the dialog
}

TEST_F(Dialogs, MoveWindowPlacesAndSizesTheDialog) {
    show({[](HWND h) {
        EXPECT_TRUE(MoveWindow(h, 100, 50, 300, 200, FALSE));
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 50);
        EXPECT_EQ(r.right, 400);
        EXPECT_EQ(r.bottom, 250);
        RECT ok;
        GetWindowRect(GetDlgItem(h, IDOK), &ok);
        EXPECT_GT(ok.left, 100);  // controls go with their dialog
    }});
}

TEST_F(Dialogs, ScrollBarsHoldTheirPositionWithinTheirRange) {
    show({[](HWND h) {
        HWND bar = GetDlgItem(h, kBar);
        SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
        // Each `previous` is the `now` of the row before, because SetScrollPos returns the old
        // position. 12 is held at the top of the range, 9, and -1 at the bottom, 0.
        struct Case {
            int set, previous, now;
        } cases[] = {{3, 0, 3}, {12, 3, 9}, {-1, 9, 0}, {9, 0, 9}};
        for (const Case& c : cases) {
            EXPECT_EQ(SetScrollPos(bar, SB_CTL, c.set, TRUE), c.previous);
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.now);
        }
        // Narrowing the range pulls the position along: it stood at 9 and becomes 2.
        SetScrollRange(bar, SB_CTL, 0, 2, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
        EXPECT_EQ(GetScrollPos(h, SB_CTL), 0);  // not a scroll bar
    }});
}

TEST_F(Dialogs, TheProgramsDialogsAreFoundByIdAndByName) {
    struct Case {
        LPCSTR name;
        const char* caption;
        std::vector<int> ids;
        std::vector<int> tabOrder;  // from the first tab stop on
    } cases[] = {
        {MAKEINTRESOURCE(2000), "Change Password", {100, 104, 101, 105, 102, 106, IDOK, 109, IDCANCEL}, {104, 105, 106}},
        {MAKEINTRESOURCE(2001), "", {103, 107, IDOK, IDCANCEL}, {107}},
        {MAKEINTRESOURCE(2002), "", {108, IDOK}, {}},
        {MAKEINTRESOURCE(2003), "Diamondix Screen Saver Setup",
         {IDOK, IDCANCEL, 210, 211, 212, 201, 202, 205, 204, 213, 299, 208, 209},
         {IDOK, 201, 202, 205, 204, 213, 299, 208}},
        {"about...", "Diamondix Screen Saver", {IDOK}, {}},
        {"HELP", "Diamondix Screen Saver Help", {IDOK}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        run = Script{};
        EXPECT_EQ(show({[&](HWND h) {
                           char caption[64];
                           GetWindowText(h, caption, sizeof caption);
                           EXPECT_STREQ(caption, c.caption);
                           for (int id : c.ids) EXPECT_NE(GetDlgItem(h, id), nullptr) << id;
                           std::vector<int> order;
                           // Reads the focus first and then moves it, so the initial focus is the
                           // first entry. The walk is only as long as the expected list: it checks
                           // the order of those stops, not that the round closes after them, and
                           // checks nothing where the list is empty.
                           for (size_t i = 0; i < c.tabOrder.size(); ++i) {
                               order.push_back(focusId());
                               SendMessage(h, WM_NEXTDLGCTL, 0, FALSE);
                           }
                           EXPECT_EQ(order, c.tabOrder);
                       }},
                       c.name),
                  7);
    }
}

TEST_F(Dialogs, TheSetupDialogLooksLikeADesktopDialogOf1992) {
    std::string folder = testing::TempDir() + "zephyr-dialog-XXXXXX";
    // mkdtemp writes the generated name over the X's in place, so it needs the string's own
    // writable buffer.
    ASSERT_TRUE(mkdtemp(folder.data()));
    const std::string shot = folder + "/setup_dialog.png";
    show({[&](HWND h) {
             SetDlgItemInt(h, 205, 150, FALSE);  // three digits fit
             SetDlgItemText(h, 213, "VISITORS       ");
             CheckDlgButton(h, 208, BST_CHECKED);
             // The range is set before the position, since a position is clamped to the range in
             // force when it is set.
             SetScrollRange(GetDlgItem(h, 201), SB_CTL, 0, 2, FALSE);
             SetScrollPos(GetDlgItem(h, 201), SB_CTL, 1, TRUE);
         },
          [&](HWND h) {
              paintAll();
              ASSERT_TRUE(ZephyrSnapshot(shot.c_str()));
              RECT r, ok;
              GetWindowRect(h, &r);
              GetWindowRect(GetDlgItem(h, IDOK), &ok);
              // Pixels read as 0xRRGGBB, with red in the high byte, the opposite of a COLORREF;
              // 0x000080 is dark blue.
              EXPECT_EQ(ZephyrScreenPixel(r.left + 40, r.top + 10), 0x000080u);  // the active caption
              EXPECT_EQ(ZephyrScreenPixel(r.left + 10, r.bottom - 30), 0xC0C0C0u);        // the grey face
              EXPECT_EQ(ZephyrScreenPixel(ok.left + 1, ok.top + 1), 0x000000u);            // the heavy border
          }},
         MAKEINTRESOURCE(2003));
    // Reached even when an assertion in a step fails, as that only leaves the step's lambda.
    std::filesystem::remove_all(folder);
}

TEST_F(Dialogs, TrueFromInitDialogFocusesTheFirstTabStopAndFalseLeavesTheProceduresChoice) {
    show({[](HWND) { EXPECT_EQ(focusId(), kName); }});
    run = Script{};
    run.initResult = FALSE;
    // Sets the focus but still returns FALSE, so testDialog goes on to post the first step and to
    // return initResult.
    run.handle = [](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_INITDIALOG) SetFocus(GetDlgItem(h, kTick));
        return FALSE;
    };
    show({[](HWND) { EXPECT_EQ(focusId(), kTick); }});
}

TEST_F(Dialogs, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder) {
    // The Help button is no tab stop; a disabled control is passed by.
    struct Case {
        const char* key;
        int focus;
    } cases[] = {{"Tab", kSecret}, {"Tab", kBar},       {"Tab", IDOK},      {"Tab", IDCANCEL},
                 {"Tab", kNarrow}, {"Tab", kName},      {"shift+Tab", kNarrow}, {"shift+Tab", IDCANCEL}};
    // The focus starts on the name edit. With the check box disabled, Tab goes from the secret
    // edit straight to the scroll bar, and later from Cancel past Help to the narrow edit, then
    // round to the name.
    std::vector<std::function<void(HWND)>> steps{[](HWND h) { EnableWindow(GetDlgItem(h, kTick), FALSE); }};
    for (const Case& c : cases) {
        // The press and the check are separate steps, so the loop can handle the key between them.
        // The reference to the table row stays valid because show() returns before the table goes.
        steps.push_back([&c](HWND) { key(c.key); });
        steps.push_back([&c](HWND) { EXPECT_EQ(focusId(), c.focus) << c.key; });
    }
    show(steps);
}

TEST_F(Dialogs, TabbingIntoAnEditSelectsItsText) {
    show({[](HWND h) {
              SetDlgItemText(h, kSecret, "hidden");
              key("Tab");
          },
          [](HWND h) {
              EXPECT_EQ(focusId(), kSecret);
              // EM_GETSEL packs the start into the low word and the end into the high word: 0 to 6
              // is the whole of "hidden".
              EXPECT_EQ(SendDlgItemMessage(h, kSecret, EM_GETSEL, 0, 0), MAKELONG(0, 6));
              ZephyrInject("type x");  // the selection goes for what is typed
          },
          [](HWND h) {
              char text[16];
              GetDlgItemText(h, kSecret, text, sizeof text);
              EXPECT_STREQ(text, "x");
          }});
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // WM_NEXTDLGCTL with TRUE moves the focus to the given control through the dialog manager,
    // which also updates the look of the default button; a bare SetFocus is not a substitute for
    // it.
    auto focusOn = [](int id) { return [id](HWND h) { SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, id), TRUE); }; };
    auto expect = [](Commands want) { return [want](HWND) { EXPECT_EQ(commands(), want); }; };
    // Discards older commands before the key, so the `expect` after it sees only what this key
    // caused.
    auto press = [](const char* k) { return [k](HWND) {
        commands();
        key(k);
    }; };
    show({// From an edit, Enter is the default button's.
          press("Return"), expect({{IDOK, BN_CLICKED}}),
          // Another default.
          [](HWND h) { SendMessage(h, DM_SETDEFID, IDCANCEL, 0); }, press("Return"), expect({{IDCANCEL, BN_CLICKED}}),
          // A disabled default button takes no Enter.
          [](HWND h) { EnableWindow(GetDlgItem(h, IDCANCEL), FALSE); }, press("Return"), expect({}),
          [](HWND h) { EnableWindow(GetDlgItem(h, IDCANCEL), TRUE); },
          // A focused push button is pressed by Enter, and looks the default meanwhile.
          focusOn(kHelp), press("Return"), expect({{kHelp, BN_CLICKED}}),
          [](HWND h) {
              // While Help has the focus it carries the default style and Cancel, made the default
              // by DM_SETDEFID, loses it. Cancel gets it back once the focus moves to an edit.
              EXPECT_EQ(GetWindowLong(GetDlgItem(h, kHelp), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
              EXPECT_EQ(GetWindowLong(GetDlgItem(h, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
          },
          focusOn(kName),
          [](HWND h) { EXPECT_EQ(GetWindowLong(GetDlgItem(h, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON); },
          press("Escape"), expect({{IDCANCEL, BN_CLICKED}})});
}

TEST_F(Dialogs, MnemonicsAndSpacePressButtonsAndLabelsHandOnTheFocus) {
    // The focus starts on OK rather than on the name edit, so that the label's mnemonic visibly
    // moves it.
    show({[](HWND h) { SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, IDOK), TRUE); },
          // A label gives the focus to the control after it.
          [](HWND) { key("alt+n"); }, [](HWND) { EXPECT_EQ(focusId(), kName); },
          // A check box takes the focus and flips; "&&" is a plain ampersand, no mnemonic.
          [](HWND) { commands(); key("alt+t"); },
          [](HWND h) {
              EXPECT_EQ(focusId(), kTick);
              EXPECT_EQ(IsDlgButtonChecked(h, kTick), 1u);
              EXPECT_EQ(commands(), (Commands{{kTick, BN_CLICKED}}));
          },
          // Without Alt where the focus takes no characters; Space flips the focused box.
          [](HWND) { key("h"); }, [](HWND) { EXPECT_EQ(commands(), (Commands{{kHelp, BN_CLICKED}})); },
          [](HWND) { key("space"); },
          [](HWND h) {
              // Space reaches the check box although "h" pressed Help in between: a push button's
              // mnemonic clicks it without taking the focus.
              EXPECT_EQ(IsDlgButtonChecked(h, kTick), 0u);
              EXPECT_EQ(commands(), (Commands{{kTick, BN_CLICKED}}));
          },
          [](HWND h) { SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, IDCANCEL), TRUE); key("space"); },
          [](HWND) { EXPECT_EQ(commands(), (Commands{{IDCANCEL, BN_CLICKED}})); },
          // In an edit a letter is text.
          [](HWND h) { SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, kName), TRUE); key("h"); },
          [](HWND h) {
              // The single EN_CHANGE also shows that Help was not clicked, though "h" is its
              // mnemonic.
              EXPECT_EQ(commands(), (Commands{{kName, EN_CHANGE}}));
              EXPECT_EQ(SendDlgItemMessage(h, kName, WM_GETTEXTLENGTH, 0, 0), 1);
          }});
}

namespace {
std::vector<std::pair<int, UINT>> filtered;
// A message filter hook gets the MSG through lParam, and a nonzero result takes the message away
// from the loop. Only key presses are recorded, which keeps the expected list free of paint, timer
// and step messages.
LRESULT CALLBACK recordingFilter(int code, WPARAM, LPARAM l) {
    const MSG* m = reinterpret_cast<const MSG*>(l);
    if (m->message == WM_KEYDOWN) filtered.emplace_back(code, static_cast<UINT>(m->wParam));
    return m->message == WM_KEYDOWN && m->wParam == VK_F1;  // consumes F1
}
}  // namespace

TEST_F(Dialogs, EveryMessageOfTheLoopPassesTheMessageFilterHookFirst) {
    filtered.clear();
    SetWindowsHook(WH_MSGFILTER, recordingFilter);
    show({[](HWND) { key("F1"); }, [](HWND) { key("a"); }});
    UnhookWindowsHook(WH_MSGFILTER, recordingFilter);
    EXPECT_EQ(filtered, (std::vector<std::pair<int, UINT>>{{MSGF_DIALOGBOX, VK_F1}, {MSGF_DIALOGBOX, 'A'}}));
    int f1 = 0;
    for (const MSG& m : run.seen) f1 += m.message == WM_KEYDOWN && m.wParam == VK_F1;
    EXPECT_EQ(f1, 0);  // the hook took it
}

TEST_F(Dialogs, SystemCommandsFromTheKeyboardReachTheProcedureFirst) {
    std::vector<WPARAM> commandsSeen;
    // Swallowing each system command lets all five keys be sent from one step, as Alt+F4 does not
    // end the dialog. Other messages take testDialog's usual path.
    run.handle = [&](HWND, UINT m, WPARAM w, LPARAM) {
        if (m != WM_SYSCOMMAND) return FALSE;
        commandsSeen.push_back(w);
        return TRUE;  // swallowed: Alt+F4 closes nothing
    };
    show({[](HWND) {
        key("alt+Escape");
        key("shift+alt+Escape");
        key("ctrl+Escape");
        key("alt+F4");
        key("alt+Tab");
    }});
    EXPECT_EQ(commandsSeen, (std::vector<WPARAM>{SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST, SC_CLOSE, SC_NEXTWINDOW}));
    // Left to the dialog, Alt+F4 is a Cancel.
    run = Script{};
    show({[](HWND) { key("alt+F4"); }, [](HWND) { EXPECT_EQ(commands(), (Commands{{IDCANCEL, BN_CLICKED}})); }});
}

namespace {

std::string textOf(HWND h, int id) {
    char text[64];
    GetDlgItemText(h, id, text, sizeof text);
    return text;
}

// The screen's pixels under a control.
std::vector<DWORD> pixelsOf(HWND control) {
    // Takes the whole window with its border, row by row. Two results can be compared only for
    // controls of equal size, and pending paints must have been done before.
    RECT r;
    GetWindowRect(control, &r);
    std::vector<DWORD> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(ZephyrScreenPixel(x, y));
    return out;
}

// Moves the pointer to a point of a control, in its own coordinates.
void pointAt(HWND control, int x, int y) {
    // The point counts from the window's outer corner, border included. The pointer stays there
    // afterwards, so later clicks can be injected without moving it again.
    RECT r;
    GetWindowRect(control, &r);
    ASSERT_TRUE(ZephyrInject(("moveto " + std::to_string(r.left + x) + " " + std::to_string(r.top + y)).c_str()));
}

// The WM_HSCROLL codes and positions the dialog got since the last look.
std::vector<std::pair<int, int>> scrolls(HWND bar) {
    std::vector<std::pair<int, int>> out;
    for (const MSG& m : run.seen)
        if (m.message == WM_HSCROLL) {
            // lParam of WM_HSCROLL names the bar that sent it; the low word of wParam is the
            // scroll code and the high word the thumb position.
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), bar);
            out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        }
    run.seen.clear();
    return out;
}

}  // namespace

TEST_F(Dialogs, EditsKeepTheirLimitAndWhatFitsWithoutScrolling) {
    show({[](HWND h) {
              SendDlgItemMessage(h, kName, EM_LIMITTEXT, 5, 0);
              commands();
              ZephyrInject("type abcdefg");
          },
          [](HWND h) {
              EXPECT_EQ(textOf(h, kName), "abcde");
              // Seven letters against a limit of five: five are taken, each with EN_CHANGE, and
              // the last two are refused, each with EN_MAXTEXT.
              EXPECT_EQ(commands(), (Commands{{kName, EN_CHANGE}, {kName, EN_CHANGE}, {kName, EN_CHANGE},
                                              {kName, EN_CHANGE}, {kName, EN_CHANGE}, {kName, EN_MAXTEXT},
                                              {kName, EN_MAXTEXT}}));
              // A field 13 units wide without horizontal scrolling holds three digits, no more.
              SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, kNarrow), TRUE);
              ZephyrInject("type 15099");
          },
          [](HWND h) { EXPECT_EQ(textOf(h, kNarrow), "150"); }});
}

TEST_F(Dialogs, PasswordEditsShowOneAsteriskForEachCharacter) {
    std::vector<DWORD> secretA, secretB, plain, empty;
    HFONT solid = nullptr;
    show({[&](HWND h) {
              SetDlgItemText(h, kSecret, "iii");
              // The asterisks are the font's own, drawn solid: as a plain edit shows them in that font.
              LOGFONT lf{};
              // Starts from the font the edit already uses and changes only its quality, so the
              // glyphs keep their shape and size but are drawn without smoothing.
              GetObject(reinterpret_cast<HFONT>(SendDlgItemMessage(h, kName, WM_GETFONT, 0, 0)), sizeof lf, &lf);
              lf.lfQuality = NONANTIALIASED_QUALITY;
              solid = CreateFontIndirect(&lf);
              SendDlgItemMessage(h, kName, WM_SETFONT, reinterpret_cast<WPARAM>(solid), FALSE);
              SetDlgItemText(h, kName, "***");
              SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, IDOK), TRUE);  // no caret in either
          },
          [&](HWND h) {
              paintAll();
              secretA = pixelsOf(GetDlgItem(h, kSecret));
              plain = pixelsOf(GetDlgItem(h, kName));
              // "iii" and "WWW" differ widely in width, so identical pixels mean that the drawing
              // depends only on the number of characters.
              SetDlgItemText(h, kSecret, "WWW");
          },
          [&](HWND h) {
              paintAll();
              secretB = pixelsOf(GetDlgItem(h, kSecret));
              EXPECT_EQ(textOf(h, kSecret), "WWW");  // the text itself is kept as typed
              SetDlgItemText(h, kSecret, "");
          },
          [&](HWND h) {
              paintAll();
              empty = pixelsOf(GetDlgItem(h, kSecret));
          }});
    // WM_SETFONT does not hand the font over, so the test deletes it, and only after the dialog
    // that used it has gone.
    DeleteObject(solid);
    EXPECT_EQ(secretA, secretB);
    EXPECT_EQ(secretA, plain);
    // Without this check the equalities above would also hold if no asterisks were drawn at all.
    EXPECT_NE(secretA, empty);
}

TEST_F(Dialogs, APasswordEditZeroesWhatWasTypedWhenItIsReplacedOrGoes) {
    const char* buffer = nullptr;
    show({[](HWND h) {
              SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, kSecret), TRUE);
              ZephyrInject("type hunter2");
          },
          [&](HWND h) {
              const std::string& text = platform::window(GetDlgItem(h, kSecret))->text;
              ASSERT_EQ(text, "hunter2");
              // Remembers where the characters lie, to look at the same memory after the text has
              // been replaced.
              buffer = text.data();
              SetDlgItemText(h, kSecret, "");
              EXPECT_EQ(std::string(buffer, 7), std::string(7, '\0'));
              ZephyrInject("type abc");
          },
          [&](HWND h) {
              HWND edit = GetDlgItem(h, kSecret);
              EXPECT_EQ(platform::window(edit)->text.data(), buffer) << "typed into the same buffer";
              // WM_DESTROY is sent by hand so that the wiping can be observed while the window and
              // its buffer still exist. After a real destruction the memory could no longer be
              // read.
              SendMessage(edit, WM_DESTROY, 0, 0);
              EXPECT_EQ(std::string(buffer, 3), std::string(3, '\0'));
          }});
}

TEST_F(Dialogs, EditSelectionsByKeyboardAndMouse) {
    auto sel = [](HWND h) { return SendDlgItemMessage(h, kName, EM_GETSEL, 0, 0); };
    show({[](HWND h) { SetDlgItemText(h, kName, "abcdef"); key("Home"); key("shift+Right"); key("shift+Right"); },
          [&](HWND h) {
              EXPECT_EQ(sel(h), MAKELONG(0, 2));
              ZephyrInject("type X");
          },
          [&](HWND h) {
              EXPECT_EQ(textOf(h, kName), "Xcdef");
              // From "Xcdef", Shift+Left selects the f and BackSpace removes it; Home and Delete
              // then take the X, leaving "cde".
              key("End");
              key("shift+Left");
              key("BackSpace");
              key("Home");
              key("Delete");
          },
          [&](HWND h) {
              EXPECT_EQ(textOf(h, kName), "cde");
              // A click puts the caret at the nearest gap; a drag selects from there.
              HWND edit = GetDlgItem(h, kName);
              // Puts the caret at the far end first, so that the click near the left edge has to
              // move it to 0.
              key("End");
              pointAt(edit, 2, 5);
              ZephyrInject("click left");
          },
          [&](HWND h) {
              EXPECT_EQ(sel(h), MAKELONG(0, 0));
              HWND edit = GetDlgItem(h, kName);
              RECT r;
              GetClientRect(edit, &r);
              // These messages are sent, not injected, so the whole drag is finished when the
              // calls return and the selection can be read in the same step. It ends beyond the
              // last letter and so covers all three.
              SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 5));
              SendMessage(edit, WM_MOUSEMOVE, 0, MAKELPARAM(r.right - 2, 5));
              SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 2, 5));
              EXPECT_EQ(sel(h), MAKELONG(0, 3));
              // The edit must give the mouse back on button up, or later clicks would still go to
              // it.
              EXPECT_EQ(GetCapture(), nullptr);
          }});
}

TEST_F(Dialogs, CheckBoxesFlipOnAClickAndTellTheDialog) {
    show({[](HWND h) {
              commands();
              pointAt(GetDlgItem(h, kTick), 5, 5);
              ZephyrInject("click left");
          },
          [](HWND h) {
              EXPECT_EQ(IsDlgButtonChecked(h, kTick), 1u);
              EXPECT_EQ(focusId(), kTick);
              ZephyrInject("click left");
          },
          [](HWND h) {
              EXPECT_EQ(IsDlgButtonChecked(h, kTick), 0u);
              // The third click lands on a disabled box: the check must stay off, and the final
              // list must hold only the first two clicks.
              EnableWindow(GetDlgItem(h, kTick), FALSE);
              ZephyrInject("click left");
          },
          [](HWND h) {
              EXPECT_EQ(IsDlgButtonChecked(h, kTick), 0u);
              EXPECT_EQ(commands(), (Commands{{kTick, BN_CLICKED}, {kTick, BN_CLICKED}}));
          }});
}

TEST_F(Dialogs, ScrollBarsReportArrowsPageAreaThumbAndKeys) {
    using Scrolls = std::vector<std::pair<int, int>>;
    show({[](HWND h) {
              HWND bar = GetDlgItem(h, kBar);
              SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
              SetScrollPos(bar, SB_CTL, 3, TRUE);
              // Called only to empty the record before the clicks.
              scrolls(bar);
              RECT r;
              GetClientRect(bar, &r);
              // The arrows, then the page area on each side of the thumb.
              for (int x : {2, r.right - 2, r.right - 20, r.bottom + 2}) {
                  pointAt(bar, x, r.bottom / 2);
                  ZephyrInject("click left");
              }
          },
          [](HWND h) {
              HWND bar = GetDlgItem(h, kBar);
              EXPECT_EQ(scrolls(bar), (Scrolls{{SB_LINEUP, 0},
                                               {SB_ENDSCROLL, 0},
                                               {SB_LINEDOWN, 0},
                                               {SB_ENDSCROLL, 0},
                                               {SB_PAGEDOWN, 0},
                                               {SB_ENDSCROLL, 0},
                                               {SB_PAGEUP, 0},
                                               {SB_ENDSCROLL, 0}}));
              EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3);  // moving it is the dialog's work
              EXPECT_EQ(focusId(), kBar);
              // The thumb dragged to the right end.
              RECT r;
              GetClientRect(bar, &r);
              // Two arrows and the thumb each take a square of the bar's height, and the rest is
              // the thumb's travel. At position 3 of 9 in a bar of 160 by 16 the thumb starts at
              // 16 + 112 * 3 / 9 = 53, and its middle is at 61.
              int thumb = r.bottom + (r.right - 3 * r.bottom) * 3 / 9 + r.bottom / 2;
              SendMessage(bar, WM_LBUTTONDOWN, 0, MAKELPARAM(thumb, 3));
              // The pointer goes 40 pixels past the bar, and the reported position is still held
              // at 9, the end of the range.
              SendMessage(bar, WM_MOUSEMOVE, 0, MAKELPARAM(r.right + 40, 3));
              SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 40, 3));
              EXPECT_EQ(scrolls(bar), (Scrolls{{SB_THUMBTRACK, 9}, {SB_THUMBPOSITION, 9}, {SB_ENDSCROLL, 0}}));
              // The clicks gave the bar the focus, so these keys reach it.
              key("Left");
              key("Right");
              key("Home");
              key("End");
          },
          [](HWND h) {
              EXPECT_EQ(scrolls(GetDlgItem(h, kBar)), (Scrolls{{SB_LINEUP, 0},
                                                               {SB_ENDSCROLL, 0},
                                                               {SB_LINEDOWN, 0},
                                                               {SB_ENDSCROLL, 0},
                                                               {SB_TOP, 0},
                                                               {SB_ENDSCROLL, 0},
                                                               {SB_BOTTOM, 0},
                                                               {SB_ENDSCROLL, 0}}));
          }});
}

namespace {

// Looks at the box that is up when the timer fires, and answers it with a key.
struct BoxLook {
    std::string caption;
    bool ownerEnabled = true;
    bool stopIcon = false;
    std::vector<int> filterCodes;
    const char* answer = "Return";
} box;
// Global because a timer callback has no parameter through which the test could pass its owner
// window.
HWND boxOwner;

// Runs inside the message box's own loop while the test is blocked in MessageBox. The timer is
// stopped first, as it would otherwise fire again. Waiting paints are dispatched before the pixels
// are read, and the answering key comes last because it closes the box.
void CALLBACK lookAtBox(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    HWND h = GetActiveWindow();
    char caption[64] = "";
    GetWindowText(h, caption, sizeof caption);
    box.caption = caption;
    box.ownerEnabled = IsWindowEnabled(boxOwner);
    MSG m;
    while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
    // The stop icon's red somewhere in the box.
    RECT r;
    GetWindowRect(h, &r);
    // Both loops stop at the first pure red pixel; without the icon the whole box is searched.
    for (int y = r.top; y < r.bottom && !box.stopIcon; ++y)
        for (int x = r.left; x < r.right && !box.stopIcon; ++x) box.stopIcon = ZephyrScreenPixel(x, y) == 0xFF0000u;
    ZephyrInject((std::string("key ") + box.answer).c_str());
}

LRESULT CALLBACK boxFilter(int code, WPARAM, LPARAM l) {
    if (reinterpret_cast<const MSG*>(l)->message == WM_KEYDOWN) box.filterCodes.push_back(code);
    return 0;
}

// A switch rather than a fixed refusal, so the window can be created and destroyed normally and
// resists only during the message box.
bool refuse = false;
LRESULT CALLBACK refusingOwner(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Answering FALSE to WM_NCACTIVATE with a zero wParam refuses to be deactivated, which keeps
    // the box from becoming active.
    if (m == WM_NCACTIVATE && !w && refuse) return FALSE;
    return DefWindowProc(h, m, w, l);
}

}  // namespace

TEST_F(Dialogs, MessageBoxesAreModalOverTheirOwnerAndAnsweredWithOk) {
    boxOwner = owner;
    struct Case {
        UINT style;
        const char* answer;
        bool icon;
    } cases[] = {{MB_OK, "Return", false}, {MB_OK | MB_ICONHAND, "Escape", true}, {MB_ICONHAND, "space", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        box = BoxLook{};
        box.answer = c.answer;
        // Set before MessageBox, which does not return until the box is answered. With no window
        // and id 0 the system picks the timer's id, which the callback receives and uses to stop
        // it.
        SetTimer(nullptr, 0, 10, reinterpret_cast<FARPROC>(lookAtBox));
        SetWindowsHook(WH_MSGFILTER, boxFilter);
        testing::internal::CaptureStderr();
        // Return, Escape and Space all give IDOK, since OK is the only button.
        EXPECT_EQ(MessageBox(owner, "Something went wrong.\n\nTry again.", "Trouble", c.style), IDOK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "zephyr: Trouble: Something went wrong.\n\nTry again.\n");
        UnhookWindowsHook(WH_MSGFILTER, boxFilter);
        EXPECT_EQ(box.caption, "Trouble");
        EXPECT_FALSE(box.ownerEnabled);
        EXPECT_EQ(box.stopIcon, c.icon);
        // Exactly one key press passes the hook, under the message box's code rather than
        // MSGF_DIALOGBOX.
        EXPECT_EQ(box.filterCodes, std::vector<int>{MSGF_MESSAGEBOX});
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
    }
}

TEST_F(Dialogs, ABoxThatCannotTakeTheKeyboardIsAcknowledgedAtOnce) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = refusingOwner;
        wc.lpszClassName = "RefusingOwner";
        registered = RegisterClass(&wc);
    }
    HWND keeper = CreateWindowEx(0, "RefusingOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    // The test means something only if this window holds the activation that it is about to refuse
    // to give up.
    ASSERT_EQ(GetActiveWindow(), keeper);
    refuse = true;
    testing::internal::CaptureStderr();
    // No timer or key is prepared here: the call has to return by itself, with the text on stderr
    // as the only trace of the box.
    EXPECT_EQ(MessageBox(keeper, "No Bitmap", "Fatal Error", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zephyr: Fatal Error: No Bitmap\n");
    EXPECT_EQ(GetActiveWindow(), keeper);
    EXPECT_TRUE(IsWindowEnabled(keeper));
    // Cleared before the window is destroyed, so that it no longer resists when the activation
    // passes on.
    refuse = false;
    DestroyWindow(keeper);
}
