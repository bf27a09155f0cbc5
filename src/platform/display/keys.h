// Key names as SDL spells them, virtual keys and the characters keys type (US layout).
#pragma once

#include <string>

namespace platform {

struct KeyInfo {
    int vk = 0;
    char ch = 0;       // unshifted character, 0 for none
    char shifted = 0;  // character with Shift
};

// "a", "Escape", "Return", "F1", "Left", ... (letter case ignored); false if unknown.
bool keyFromName(const std::string& name, KeyInfo& key);
// The key and Shift state that type c; false if no key types it.
bool keyForChar(char c, KeyInfo& key, bool& shift);
// The virtual key of the key that types the ASCII character c (shifted or not), 0 for none.
int vkForChar(int c);
// The character a virtual key types, 0 for none.
char charForKey(int vk, bool shift);

}  // namespace platform
