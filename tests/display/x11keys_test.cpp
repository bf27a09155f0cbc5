// X key events as the platform's keys: every key the scripts and the dialogs use, through the
// keyboard map of a real X server (run by keys.sh under Xvfb), with Shift, Control and Alt.
#include <gtest/gtest.h>

#include "platform/display/x11/keys.h"
#include "platform/win.h"

// Xlib's macros (None, Status) clash with names above it: it comes last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

struct KeyCase {
    KeySym sym;
    unsigned state;
    int vk;
    char ch;
};

TEST(X11Keys, KeysOfTheScriptsAndDialogsWithTheirModifiers) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) GTEST_SKIP() << "no X display";
    const KeyCase cases[] = {
        {XK_a, 0, 'A', 'a'},
        {XK_a, ShiftMask, 'A', 'A'},
        {XK_z, ControlMask, 'Z', 'z'},
        {XK_p, Mod1Mask, 'P', 'p'},  // Alt+P, a mnemonic
        {XK_0, 0, '0', '0'},
        {XK_1, ShiftMask, '1', '!'},
        {XK_space, 0, VK_SPACE, ' '},
        {XK_Return, 0, VK_RETURN, '\r'},
        {XK_KP_Enter, 0, VK_RETURN, '\r'},
        {XK_Escape, 0, VK_ESCAPE, 0x1B},
        {XK_Tab, 0, VK_TAB, '\t'},
        {XK_Tab, ShiftMask, VK_TAB, '\t'},
        {XK_BackSpace, 0, VK_BACK, '\b'},
        {XK_Delete, 0, VK_DELETE, 0},
        {XK_Home, 0, VK_HOME, 0},
        {XK_End, 0, VK_END, 0},
        {XK_Left, 0, VK_LEFT, 0},
        {XK_Right, 0, VK_RIGHT, 0},
        {XK_Up, 0, VK_UP, 0},
        {XK_Down, 0, VK_DOWN, 0},
        {XK_Prior, 0, VK_PRIOR, 0},
        {XK_Next, 0, VK_NEXT, 0},
        {XK_F1, 0, VK_F1, 0},
        {XK_F4, Mod1Mask, VK_F4, 0},
        {XK_F12, 0, VK_F12, 0},
        {XK_Shift_L, 0, VK_SHIFT, 0},
        {XK_Control_R, 0, VK_CONTROL, 0},
        {XK_Alt_L, 0, VK_MENU, 0},
        {XK_minus, 0, 0, '-'},  // a punctuation key types its character
        {XK_period, 0, 0, '.'},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.sym));
        KeyCode code = XKeysymToKeycode(d, c.sym);
        ASSERT_NE(code, 0) << "the server's keyboard has no such key";
        for (bool down : {true, false}) {
            platform::InputEvent e;
            ASSERT_TRUE(platform::keyFromX11(d, code, c.state, down, e));
            EXPECT_EQ(e.kind, platform::InputEvent::Key);
            EXPECT_EQ(e.down, down);
            if (c.vk) {
                EXPECT_EQ(e.vk, c.vk);
            }
            EXPECT_EQ(e.ch, c.ch);
            EXPECT_EQ(e.shift, (c.state & ShiftMask) != 0);
            EXPECT_EQ(e.ctrl, (c.state & ControlMask) != 0);
            EXPECT_EQ(e.alt, (c.state & Mod1Mask) != 0);
        }
    }
    // A key the program has no code for is no key at all.
    platform::InputEvent e;
    KeyCode multi = XKeysymToKeycode(d, XK_Print);
    if (multi) {
        EXPECT_FALSE(platform::keyFromX11(d, multi, 0, true, e));
    }
    XCloseDisplay(d);
}

}  // namespace
