/*
 * Maps between key names, virtual keys and characters on a US keyboard, with the two tables below
 * and simple arithmetic for letters, digits and function keys. keyFromName and vkForChar both rest
 * on keyForChar; charForKey goes the other way. Nothing here keeps state.
 */
#include "platform/display/keys.h"

#include <cctype>
#include <cstdio>

#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace platform {

namespace {

struct Punct {
    char ch, shifted;
    int vk;
};
constexpr Punct kPunct[] = {
    {';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},  {'.', '>', 0xBE}, {'/', '?', 0xBF},
    {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
};
// Indexed by digit: entry 5 is '%', which is Shift and 5.
constexpr char kDigitShifted[] = ")!@#$%^&*(";

struct Named {
    const char* name;
    int vk;
    char ch;
};
constexpr Named kNamed[] = {
    {"Escape", VK_ESCAPE, 0x1B}, {"Return", VK_RETURN, '\r'}, {"Enter", VK_RETURN, '\r'},
    {"Tab", VK_TAB, '\t'},       {"Space", VK_SPACE, ' '},    {"Backspace", VK_BACK, '\b'},
    {"Delete", VK_DELETE, 0},    {"Insert", VK_INSERT, 0},    {"Home", VK_HOME, 0},
    {"End", VK_END, 0},          {"PageUp", VK_PRIOR, 0},     {"PageDown", VK_NEXT, 0},
    {"Left", VK_LEFT, 0},        {"Right", VK_RIGHT, 0},      {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},        {"Pause", VK_PAUSE, 0},      {"CapsLock", VK_CAPITAL, 0},
    {"Left Shift", VK_SHIFT, 0}, {"Left Ctrl", VK_CONTROL, 0}, {"Left Alt", VK_MENU, 0},
};

}  // namespace

bool keyFromName(const std::string& name, KeyInfo& key) {
    // Lowering the letter makes "A" and "a" name one key. A character that needs Shift, such as
    // "!", is refused as a name, because Shift is given separately.
    if (name.size() == 1) {
        bool shift;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        return keyForChar(c, key, shift) && !shift;
    }
    for (const Named& n : kNamed)
        if (lstrcmpi(n.name, name.c_str()) == 0) {
            key = KeyInfo{n.vk, n.ch, n.ch};
            return true;
        }
    int f = 0;
    char tail = 0;
    // A result of exactly 1 means that a number was read and nothing followed it: "F5" passes,
    // while "F5x" also fills tail and gives 2.
    if ((name[0] == 'F' || name[0] == 'f') && std::sscanf(name.c_str() + 1, "%d%c", &f, &tail) == 1 && f >= 1 &&
        f <= 12) {
        key = KeyInfo{VK_F1 + f - 1, 0, 0};
        return true;
    }
    return false;
}

int vkForChar(int c) {
    KeyInfo info;
    bool shift;
    // The range is checked before the cast to char, since vkFromSdl passes whole SDL key codes:
    // 0x141 would otherwise be narrowed to 0x41 and pass for 'A'.
    return c > 0 && c < 128 && keyForChar(static_cast<char>(c), info, shift) ? info.vk : 0;
}

bool keyForChar(char c, KeyInfo& key, bool& shift) {
    shift = false;
    if (c >= 'a' && c <= 'z') {
        // The virtual key of a letter is its capital's ASCII code, and the small letter lies 32
        // above it: 'a' is 97, 'A' is 65.
        key = KeyInfo{c - 'a' + 'A', c, static_cast<char>(c - 32)};
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        key = KeyInfo{c, static_cast<char>(c + 32), c};
        shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        key = KeyInfo{c, c, kDigitShifted[c - '0']};
        return true;
    }
    // Stops at ten, short of the string's closing zero, so that a zero character matches no digit.
    for (int d = 0; d < 10; ++d)
        if (kDigitShifted[d] == c) {
            key = KeyInfo{'0' + d, static_cast<char>('0' + d), c};
            shift = true;
            return true;
        }
    if (c == ' ') {
        key = KeyInfo{VK_SPACE, ' ', ' '};
        return true;
    }
    for (const Punct& p : kPunct) {
        if (p.ch == c || p.shifted == c) {
            key = KeyInfo{p.vk, p.ch, p.shifted};
            shift = p.shifted == c;
            return true;
        }
    }
    return false;
}

// Also answers for Return, Escape, Backspace and Tab, whose control characters keyForChar does not
// look up.
char charForKey(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return shift ? kDigitShifted[vk - '0'] : static_cast<char>(vk);
    for (const Punct& p : kPunct)
        if (p.vk == vk) return shift ? p.shifted : p.ch;
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_ESCAPE: return 0x1B;
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        default: return 0;
    }
}

}  // namespace platform
