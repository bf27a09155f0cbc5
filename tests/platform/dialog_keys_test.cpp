// The setup dialog's template under the keyboard and the mouse of the 1992 desktop: the arrows
// within a group, the system menu and its move, Alt+F4, and scroll bars that repeat while held.
// Each case drives the dialog from a timer, one step a tick of the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/user.h"
#include "platform/win.h"

namespace {

constexpr int kSpeed = 201, kEffects = 202, kOpponent = 213, kCirrus = 299, kProtected = 208, kSetPassword = 209,
              kHelp = 210, kAbout = 211, kVideo = 212;

using Step = std::function<void(HWND)>;

// What the dialog saw, and the steps that drive it.
struct Driven {
    HWND dlg = nullptr;
    RECT start{};
    std::vector<int> commands;
    std::vector<WPARAM> sysCommands;
    std::vector<std::pair<int, DWORD>> scrolls;  // code and time
    std::vector<Step> steps;
    size_t next = 0;
    DWORD until = 0;  // no step before this time
} run;

// A dialog that leaves its bars' codes to the bar (a line is 1, a page 3) and stays open on
// its commands, so that the steps can look at what came.
BOOL CALLBACK setupProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            run.dlg = h;
            GetWindowRect(h, &run.start);
            EnableWindow(GetDlgItem(h, kSetPassword), FALSE);  // as with no password stored
            SetScrollRange(GetDlgItem(h, kEffects), SB_CTL, 0, 9, FALSE);
            SetScrollPos(GetDlgItem(h, kEffects), SB_CTL, 3, FALSE);
            return TRUE;
        case WM_COMMAND: run.commands.push_back(LOWORD(w)); return TRUE;
        case WM_SYSCOMMAND: run.sysCommands.push_back(w); return FALSE;
        case WM_HSCROLL: {
            run.scrolls.emplace_back(LOWORD(w), GetTickCount());
            static const int by[] = {-1, 1, -3, 3};
            HWND bar = reinterpret_cast<HWND>(l);
            if (LOWORD(w) <= SB_PAGEDOWN) SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + by[LOWORD(w)], TRUE);
            return TRUE;
        }
        default: return FALSE;
    }
}

void CALLBACK nextStep(HWND, UINT, UINT, DWORD) {
    if (static_cast<int32_t>(GetTickCount() - run.until) < 0) return;
    if (run.next < run.steps.size()) run.steps[run.next++](run.dlg);
    else EndDialog(run.dlg, 0);
}

void inject(const std::string& line) { ASSERT_TRUE(ZephyrInject(line.c_str())) << line; }
Step key(const char* k) { return [k](HWND) { inject(std::string("key ") + k); }; }
Step say(const char* line) { return [line](HWND) { inject(line); }; }
Step wait(int ms) { return [ms](HWND) { run.until = GetTickCount() + ms; }; }
Step focus(int id) { return [id](HWND h) { SendMessage(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, id), TRUE); }; }

int focusId() { return static_cast<int>(GetWindowWord(GetFocus(), GWW_ID)); }
bool looksDefault(HWND h, int id) {
    return (GetWindowLong(GetDlgItem(h, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The focus after the step before, and the push button that looks the default.
Step expectFocus(int id, int def = IDOK) {
    return [id, def](HWND h) {
        EXPECT_EQ(focusId(), id);
        EXPECT_TRUE(looksDefault(h, def)) << def;
    };
}

// The open menu: the window over the dialog, if any.
HWND menuWindow() {
    HWND top = platform::zOrder().empty() ? nullptr : platform::zOrder().back();
    return top != run.dlg && IsWindow(top) && platform::window(top)->visible ? top : nullptr;
}
Step expectMenu(bool open) { return [open](HWND) { EXPECT_EQ(menuWindow() != nullptr, open); }; }

// The pointer to a place: the system menu's box, the caption's middle, an item of the open menu
// (0 the first, 1 the last), a point of a control from its left (from its right when negative).
Step moveTo(std::function<POINT(HWND)> where) {
    return [where](HWND h) {
        POINT p = where(h);
        inject("moveto " + std::to_string(p.x) + " " + std::to_string(p.y));
    };
}
POINT box(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{static_cast<SHORT>(r.left + 10), static_cast<SHORT>(r.top + 10)};
}
POINT caption(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{static_cast<SHORT>((r.left + r.right) / 2), static_cast<SHORT>(r.top + 10)};
}
std::function<POINT(HWND)> item(int last) {
    return [last](HWND) {
        RECT r{};
        if (HWND m = menuWindow()) GetWindowRect(m, &r);
        return POINT{static_cast<SHORT>(r.left + 20), static_cast<SHORT>(last ? r.bottom - 8 : r.top + 8)};
    };
}
std::function<POINT(HWND)> in(int id, int x) {
    return [id, x](HWND h) {
        RECT r;
        GetWindowRect(GetDlgItem(h, id), &r);
        return POINT{static_cast<SHORT>(x < 0 ? r.right + x : r.left + x), static_cast<SHORT>((r.top + r.bottom) / 2)};
    };
}

// A key held down: the downs the keyboard repeats, then its release.
Step hold(WPARAM vk, int downs) {
    return [vk, downs](HWND) {
        for (int i = 0; i < downs; ++i) PostMessage(GetFocus(), WM_KEYDOWN, vk, i ? 0x40000001 : 1);
        PostMessage(GetFocus(), WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
    };
}

std::vector<int> codes() {
    std::vector<int> out;
    for (const auto& s : run.scrolls) out.push_back(s.first);
    return out;
}
int effects(HWND h) { return GetScrollPos(GetDlgItem(h, kEffects), SB_CTL); }
// How far the dialog moved from where it opened.
std::pair<int, int> moved(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return {r.left - run.start.left, r.top - run.start.top};
}

using Moved = std::pair<int, int>;
using Ints = std::vector<int>;
using Commands = std::vector<WPARAM>;

}  // namespace

TEST(DialogKeys, TheSetupDialogUnderTheKeyboardAndTheMouse) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:640x480x32"));
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Step check;  // after the steps
    } cases[] = {
        // The template has one group, from OK on: the arrows reach the buttons that are no tab
        // stops, pass the statics and the disabled Set Password, and stop in a bar or an edit.
        {"arrows go round the group",
         {expectFocus(IDOK), key("Right"), expectFocus(IDCANCEL, IDCANCEL), key("Down"), expectFocus(kHelp, kHelp),
          key("Right"), expectFocus(kAbout, kAbout), key("Down"), expectFocus(kVideo, kVideo), key("Right"),
          expectFocus(kSpeed), key("Right"), expectFocus(kSpeed), focus(IDOK), key("Left"), expectFocus(kProtected),
          key("Up"), expectFocus(kCirrus), key("Up"), expectFocus(kOpponent), key("Up"), expectFocus(kOpponent)},
         [](HWND) { EXPECT_EQ(codes(), (Ints{SB_LINEDOWN, SB_ENDSCROLL})); }},
        {"Alt+Space opens the menu; Down and Enter choose Close",
         {key("alt+Space"), expectMenu(true), key("Down"), key("Return"), expectMenu(false)},
         [](HWND) {
             EXPECT_EQ(run.sysCommands, (Commands{SC_KEYMENU, SC_CLOSE}));
             EXPECT_EQ(run.commands, Ints{IDCANCEL});
         }},
        {"Escape puts the menu away",
         {key("alt+Space"), expectMenu(true), key("Escape"), expectMenu(false), expectFocus(IDOK)},
         [](HWND) {
             EXPECT_EQ(run.sysCommands, Commands{SC_KEYMENU});
             EXPECT_EQ(run.commands, Ints{});
         }},
        {"a mnemonic chooses", {key("alt+Space"), key("c")}, [](HWND) { EXPECT_EQ(run.commands, Ints{IDCANCEL}); }},
        {"Move by the arrows, Enter keeps",
         {key("alt+Space"), key("m"), key("Right"), key("Right"), key("Down"), key("Return"), expectMenu(false)},
         [](HWND h) {
             EXPECT_EQ(moved(h), Moved(16, 8));
             EXPECT_EQ(focusId(), IDOK);
         }},
        {"Escape puts the moved dialog back",
         {key("alt+Space"), key("Return"), key("Right"), key("Down"), key("Escape")},
         [](HWND h) { EXPECT_EQ(moved(h), Moved(0, 0)); }},
        {"Alt+F4 closes", {key("alt+F4")}, [](HWND) {
             EXPECT_EQ(run.sysCommands, Commands{SC_CLOSE});
             EXPECT_EQ(run.commands, Ints{IDCANCEL});
         }},
        {"a click on the box opens the menu, the double click's second closes",
         {moveTo(box), say("click left"), expectMenu(true), say("click left"), expectMenu(false)},
         [](HWND) {
             EXPECT_EQ(run.sysCommands, (Commands{SC_MOUSEMENU, SC_CLOSE}));
             EXPECT_EQ(run.commands, Ints{IDCANCEL});
         }},
        {"a click on an item chooses it",
         {moveTo(box), say("click left"), moveTo(item(1)), say("click left"), expectMenu(false)},
         [](HWND) { EXPECT_EQ(run.commands, Ints{IDCANCEL}); }},
        {"a click beside the menu puts it away",
         {moveTo(box), say("click left"), moveTo(caption), say("click left"), expectMenu(false)},
         [](HWND h) {
             EXPECT_EQ(run.commands, Ints{});
             EXPECT_EQ(moved(h), Moved(0, 0));
         }},
        {"Move by the mouse: the pointer takes the caption, a click keeps",
         {moveTo(box), say("click left"), moveTo(item(0)), say("click left"), say("move 30 20"),
          say("click left")},
         [](HWND h) { EXPECT_EQ(moved(h), Moved(30, 20)); }},
        {"the caption drags",
         {moveTo(caption), say("press left"), say("move 30 -20"), say("move 10 10"), say("release left")},
         [](HWND h) {
             EXPECT_EQ(moved(h), Moved(40, -10));
             EXPECT_EQ(run.sysCommands, Commands{SC_MOVE | HTCAPTION});
         }},
        // A held key steps once for each down the keyboard repeats.
        {"a held arrow key steps each time",
         {focus(kEffects), hold(VK_RIGHT, 3)},
         [](HWND h) {
             EXPECT_EQ(codes(), (Ints{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
             EXPECT_EQ(effects(h), 6);
         }},
        // A held arrow: once at the press, again after the delay, then at the rate.
        {"a held scroll arrow repeats",
         {moveTo(in(kEffects, -3)), say("press left"), wait(300), [](HWND h) { EXPECT_EQ(effects(h), 4); },
          wait(200), say("release left")},
         [](HWND h) {
             Ints c = codes();
             ASSERT_GE(c.size(), 4u);
             Ints want(c.size() - 1, SB_LINEDOWN);
             want.push_back(SB_ENDSCROLL);
             EXPECT_EQ(c, want);
             EXPECT_EQ(run.scrolls[1].second - run.scrolls[0].second, 500u);
             for (size_t i = 2; i + 1 < c.size(); ++i) {
                 DWORD gap = run.scrolls[i].second - run.scrolls[i - 1].second;
                 EXPECT_TRUE(gap >= 33 && gap <= 55) << gap;
             }
             EXPECT_EQ(effects(h), static_cast<int>(3 + c.size() - 1));
         }},
        // A held press in the track pages until the thumb comes under the pointer.
        {"a held press in the track pages up to the pointer",
         {[](HWND h) { SetScrollPos(GetDlgItem(h, kEffects), SB_CTL, 0, TRUE); }, moveTo(in(kEffects, -25)),
          say("press left"), wait(1500), say("release left")},
         [](HWND h) {
             EXPECT_EQ(codes(), (Ints{SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
             EXPECT_EQ(effects(h), 9);
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        run = Driven{};
        run.steps = std::move(c.steps);
        UINT timer = SetTimer(nullptr, 0, 20, reinterpret_cast<FARPROC>(nextStep));
        run.steps.push_back(c.check);
        EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(2003), nullptr, setupProc), 0);
        KillTimer(nullptr, timer);
        EXPECT_EQ(run.next, run.steps.size());
        EXPECT_EQ(ZephyrLiveObjects(ZK_WINDOW), 0);
        EXPECT_EQ(ZephyrLiveObjects(ZK_TIMER), 0);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}
