/*
 * Turns an X key event into the platform's key input. The keycode is looked up in the connection's
 * keyboard map as if no modifier were held, its symbol becomes a virtual key, and the character is
 * then derived from that key and Shift. Nothing is kept between calls, and a key without a code
 * leaves the event untouched.
 */
#include "platform/display/x11/keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "platform/display/keys.h"
#include "platform/win/user.h"

namespace platform {

namespace {

// The key's code from its unshifted symbol, so that a key has one code whatever the modifiers.
int vkFromKeysym(KeySym k) {
    if (k >= XK_a && k <= XK_z) return 'A' + static_cast<int>(k - XK_a);
    if (k >= XK_A && k <= XK_Z) return 'A' + static_cast<int>(k - XK_A);
    if (k >= XK_0 && k <= XK_9) return '0' + static_cast<int>(k - XK_0);
    if (k >= XK_F1 && k <= XK_F12) return VK_F1 + static_cast<int>(k - XK_F1);
    switch (k) {
        case XK_Escape: return VK_ESCAPE;
        case XK_Return: case XK_KP_Enter: return VK_RETURN;
        case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
        case XK_space: return VK_SPACE;
        case XK_BackSpace: return VK_BACK;
        case XK_Delete: case XK_KP_Delete: return VK_DELETE;
        case XK_Insert: case XK_KP_Insert: return VK_INSERT;
        case XK_Home: case XK_KP_Home: return VK_HOME;
        case XK_End: case XK_KP_End: return VK_END;
        case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
        case XK_Next: case XK_KP_Next: return VK_NEXT;
        case XK_Left: case XK_KP_Left: return VK_LEFT;
        case XK_Right: case XK_KP_Right: return VK_RIGHT;
        case XK_Up: case XK_KP_Up: return VK_UP;
        case XK_Down: case XK_KP_Down: return VK_DOWN;
        case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
        case XK_Control_L: case XK_Control_R: return VK_CONTROL;
        case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: case XK_ISO_Level3_Shift: return VK_MENU;
        case XK_Pause: return VK_PAUSE;
        case XK_Caps_Lock: return VK_CAPITAL;
        // Below 0x80 a keysym equals its ASCII character, so punctuation is looked up by it; any
        // other symbol from 0x80 up gives 0, which the caller drops.
        default: return k < 0x80 ? vkForChar(static_cast<int>(k)) : 0;
    }
}

}  // namespace

bool keyFromX11(_XDisplay* d, unsigned keycode, unsigned state, bool down, InputEvent& e) {
    // Bits 13 and 14 hold the group: a state of 0x2001 is group 1 with Shift held.
    const unsigned group = (state >> 13) & 3;  // the layout in use, where there are several
    KeySym sym = XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), static_cast<int>(group), 0);
    // A key may have symbols in the first group alone.
    if (sym == NoSymbol && group) sym = XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), 0, 0);
    const int vk = vkFromKeysym(sym);
    if (!vk) return false;
    e.kind = InputEvent::Key;
    e.down = down;
    e.vk = vk;
    // The state is that from just before the event: pressing Shift itself arrives with shift
    // false, releasing it with shift true.
    e.shift = (state & ShiftMask) != 0;
    e.ctrl = (state & ControlMask) != 0;
    e.alt = (state & Mod1Mask) != 0;
    e.ch = charForKey(vk, e.shift);
    return true;
}

}  // namespace platform
