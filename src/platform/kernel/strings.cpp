// Strings of the ANSI character set (Latin-1 letters fold too).
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/win/kernel.h"

// Latin-1 sets each accented small letter 32 above its capital, so 0xE9 becomes 0xC9. The division
// sign 0xF7 lies inside that range but is no letter, and 0xFF has no capital in the set: both
// stay.
static unsigned char foldUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
static unsigned char foldLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// A null string compares as an empty one. Folding to lower case puts '_' (0x5F) before every
// letter: "_" against "A" compares 0x5F with 0x61 and gives -1.
int lstrcmpi(LPCSTR a, LPCSTR b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        unsigned char x = foldLower(static_cast<unsigned char>(*a));
        unsigned char y = foldLower(static_cast<unsigned char>(*b));
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    int r = std::strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

// dst must have room for src and its closing zero. A null src leaves dst empty.
LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst) return nullptr;
    std::strcpy(dst, src ? src : "");
    return dst;
}

LPSTR AnsiUpper(LPSTR s) {
    for (char* p = s; p && *p; ++p) *p = static_cast<char>(foldUpper(static_cast<unsigned char>(*p)));
    return s;
}

LPSTR AnsiLower(LPSTR s) {
    for (char* p = s; p && *p; ++p) *p = static_cast<char>(foldLower(static_cast<unsigned char>(*p)));
    return s;
}

std::string platform::foldedName(const char* name) {
    std::string folded = name ? name : "";
    for (char& c : folded) c = static_cast<char>(foldLower(static_cast<unsigned char>(c)));
    return folded;
}
