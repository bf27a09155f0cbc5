// The password lock: the stored form of the password and its check.
#pragma once

#include "platform/win.h"

// The older stored form, a scramble of the upper-cased password; still read so that files
// written with it unlock. Each works in place and keeps the length.
void ConvertString(LPSTR s);
void Encrypt(LPSTR s);
BOOL TwiddleBits(LPSTR pc, WORD k);

// "ScreenSaver"/"Password" of "control.ini" holds a salted hash of the upper-cased password, an
// empty value for the empty password, or the older scramble. Both calls take a typed entry,
// letter case ignored, and wipe it before they return.
BOOL PasswordMatchesStored(LPSTR lpszEntry);
BOOL StorePassword(LPSTR lpszEntry);
