// The password lock's dialogs and the stored form of the password.
#include "shell/password.h"

#include "shell/skeleton.h"

BOOL CALLBACK DlgGetPassword(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) { return FALSE; }

// The scramble's mask and its allowed characters must never change: a stored scramble made with
// others no longer matches. Allowed are the printable ASCII characters that stand in a profile
// value as they are: no blank, no '=', '[' or ']', and no quote, which the reader would strip,
// nor '$', which begins a hash.
static const WORD wScrambleMask = 0x25;  // '%'

static BOOL IsAllowed(BYTE c) {
    return c > ' ' && c < 0x7F && c != '=' && c != '[' && c != ']' && c != '"' && c != '\'' && c != '$';
}

BOOL TwiddleBits(LPSTR pc, WORD k) {
    BYTE t = BYTE(*pc) ^ LOBYTE(k);
    if (!IsAllowed(t)) return FALSE;
    *pc = char(t);
    return TRUE;
}

// One pass from `first` in steps of `step` (1 forward, -1 backward). A later position's third
// key is the character that the position before it was given in this same pass.
static void EncryptPass(LPSTR s, int n, int first, int step) {
    TwiddleBits(s + first, WORD(n));
    TwiddleBits(s + first, wScrambleMask);
    for (int i = first + step; i >= 0 && i < n; i += step) {
        TwiddleBits(s + i, WORD(n));
        TwiddleBits(s + i, WORD(i));
        TwiddleBits(s + i, BYTE(s[i - step]));
    }
}

// "AB", by hand (n = 2, M = 0x25). Pass 1: 'A' ^ 2 = 'C', 'C' ^ M = 'f'; 'B' ^ 2 = '@',
// '@' ^ 1 = 'A', 'A' ^ 'f' = '\'' is refused: "fA". Pass 2: 'A' ^ 2 = 'C', 'C' ^ M = 'f';
// 'f' ^ 2 = 'd', 'd' ^ 0 = 'd', 'd' ^ 'f' = 0x02 is refused: "df".
void Encrypt(LPSTR s) {
    int n = lstrlen(s);
    if (n == 0) return;
    EncryptPass(s, n, 0, 1);
    if (n >= 2) EncryptPass(s, n, n - 1, -1);
}

void ConvertString(LPSTR s) {
    AnsiUpper(s);
    Encrypt(s);
}

BOOL PasswordMatchesStored(LPSTR lpszEntry) {
    char szStored[ZEPHYR_HASH_SIZE];
    GetPrivateProfileString(szScreenSaver, szPassword, "", szStored, sizeof szStored, szIniFile);
    int n = lstrlen(lpszEntry);
    AnsiUpper(lpszEntry);
    int nCheck = ZephyrCheckPassword(lpszEntry, szStored);
    if (nCheck == ZPC_NOTAHASH) {
        // The scramble, or an empty value: the empty password, whose scramble is empty too.
        Encrypt(lpszEntry);
        nCheck = lstrcmpi(lpszEntry, szStored) == 0 ? ZPC_MATCH : ZPC_MISMATCH;
    }
    ZephyrWipe(lpszEntry, n);
    ZephyrWipe(szStored, sizeof szStored);  // a scramble gives the password away
    return nCheck == ZPC_MATCH;
}

BOOL StorePassword(LPSTR lpszEntry) {
    char szHash[ZEPHYR_HASH_SIZE] = "";
    int n = lstrlen(lpszEntry);
    AnsiUpper(lpszEntry);
    // The empty password stays an empty value; without a hash nothing is written.
    BOOL bHashed = n == 0 || ZephyrHashPassword(lpszEntry, szHash, sizeof szHash);
    ZephyrWipe(lpszEntry, n);
    return bHashed && WritePrivateProfileString(szScreenSaver, szPassword, szHash, szIniFile);
}
