/*
 * Loads the show's settings into globals from the profile file, lets command-line options override
 * them for one run, and writes single numbers back. SetShowOptions splits its line with NextWord,
 * checks each value and keeps it in given; GetIniSettings reads the profile and then lays given on
 * top. SetShowOptions therefore has to run before GetIniSettings, or its options wait for the next
 * load.
 */
#include "settings.h"

#include <cstdio>
#include <cstdlib>

#include "../shell/skeleton.h"
#include "../shell/state.h"

// These are the key names in the profile file. Renaming one leaves the value stored under the old
// name unread, and the default takes its place.
const char szSplatsName[] = "Random Splats";
const char szSpeedName[] = "Speed";
const char szSpeedEffectsName[] = "Effects Speed";
const char szPauseName[] = "Pause";
const char szIsCirrus[] = "Cirrus Problem";
const char szMsgName[] = "Opponent";

short nSplatsMax;
short nSpeed;
short nSpeedEffects;
short nPause;
short bPassword;
short bCirrus;
// Holds 15 characters and the terminator, the limit that SetShowOptions enforces for -opponent.
char szMessage[16];
short xVelocInit;

static const char szDefaultOpponent[] = "VISITORS       ";

// What the command line set; -1 (or the empty name) where it set nothing.
static struct {
    short nSpeed = -1, nSpeedEffects = -1, nPause = -1, nSplatsMax = -1, bCirrus = -1;
    char szMessage[16] = "";
    BOOL bMessage = FALSE;
} given;

// The next word of a command line, quotes taken off; FALSE at its end.
static BOOL NextWord(LPCSTR& p, char* word, int cb) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return FALSE;
    int n = 0;
    BOOL inQuotes = FALSE;
    for (; *p && (inQuotes || (*p != ' ' && *p != '\t')); ++p) {
        char c = *p;
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        // A backslash makes the next character literal, inside quotes or out, so \" gives a quote
        // mark. One at the very end of the line stands for itself.
        if (c == '\\' && p[1]) c = *++p;
        // Characters beyond cb - 1 are dropped but still consumed, so the rest of a long word is
        // not taken for the next one.
        if (n < cb - 1) word[n++] = c;
    }
    word[n] = '\0';
    return TRUE;
}

static BOOL BadOption(LPCSTR lpszWhat, LPCSTR lpszWord) {
    char szLine[256];
    std::snprintf(szLine, sizeof(szLine), "%s \"%s\"; zephyr(1) lists the show's options", lpszWhat, lpszWord);
    ZephyrReport(szLine);
    return FALSE;
}

// Stops at the first bad option, reports it and returns FALSE; options accepted before it stay in
// given. A null line counts as empty, and a repeated option takes its last value.
BOOL SetShowOptions(LPCSTR lpszOptions) {
    static const struct {
        const char* name;
        short* value;
        int low, high;
    } numbers[] = {{"-speed", &given.nSpeed, 0, 2},
                   {"-effects-speed", &given.nSpeedEffects, 0, 9},
                   {"-pause", &given.nPause, 0, 99},
                   {"-montage", &given.nSplatsMax, 1, 99}};
    char szWord[64], szValue[64];
    LPCSTR p = lpszOptions ? lpszOptions : "";
    while (NextWord(p, szWord, sizeof(szWord))) {
        if (!lstrcmpi(szWord, "-black-and-white") || !lstrcmpi(szWord, "-no-black-and-white")) {
            given.bCirrus = static_cast<short>(!lstrcmpi(szWord, "-black-and-white"));
            continue;
        }
        BOOL bKnown = !lstrcmpi(szWord, "-opponent");
        for (const auto& o : numbers) bKnown = bKnown || !lstrcmpi(szWord, o.name);
        if (!bKnown) return BadOption("no option of the show", szWord);
        if (!NextWord(p, szValue, sizeof(szValue))) return BadOption("no value after", szWord);
        if (!lstrcmpi(szWord, "-opponent")) {
            if (!szValue[0] || lstrlen(szValue) >= static_cast<int>(sizeof(given.szMessage)))
                return BadOption("an opponent's name has 1 to 15 characters, not", szValue);
            lstrcpy(given.szMessage, szValue);
            given.bMessage = TRUE;
            continue;
        }
        for (const auto& o : numbers) {
            if (lstrcmpi(szWord, o.name)) continue;
            char* end = nullptr;
            long n = std::strtol(szValue, &end, 10);
            // Refuses a value with no digits, with anything after them ("5x"), or out of range. A
            // number too big for long comes back from strtol as the largest or smallest long, so
            // the range test catches it too.
            if (end == szValue || *end || n < o.low || n > o.high) {
                char szWhat[64];
                std::snprintf(szWhat, sizeof(szWhat), "%s takes %d to %d, not", o.name, o.low, o.high);
                return BadOption(szWhat, szValue);
            }
            *o.value = static_cast<short>(n);
        }
    }
    return TRUE;
}

void GetIniSettings(void) {
    nSplatsMax = static_cast<short>(GetPrivateProfileInt(szAppName, szSplatsName, 25, szIniFile));
    nSpeed = static_cast<short>(GetPrivateProfileInt(szAppName, szSpeedName, 1, szIniFile));
    nSpeedEffects = static_cast<short>(GetPrivateProfileInt(szAppName, szSpeedEffectsName, 3, szIniFile));
    nPause = static_cast<short>(GetPrivateProfileInt(szAppName, szPauseName, 4, szIniFile));
    bPassword = static_cast<short>(IsPasswordProtected());
    xVelocInit = nSpeed;
    bCirrus = static_cast<short>(GetPrivateProfileInt(szAppName, szIsCirrus, 0, szIniFile));
    GetPrivateProfileString(szAppName, szMsgName, szDefaultOpponent, szMessage, sizeof(szMessage), szIniFile);
    IsIniFileReadable();  // the setup dialog runs on the defaults then, and says so
    // The show's options win for this run.
    if (given.nSpeed >= 0) xVelocInit = nSpeed = given.nSpeed;
    if (given.nSpeedEffects >= 0) nSpeedEffects = given.nSpeedEffects;
    if (given.nPause >= 0) nPause = given.nPause;
    if (given.nSplatsMax >= 0) nSplatsMax = given.nSplatsMax;
    if (given.bCirrus >= 0) bCirrus = given.bCirrus;
    if (given.bMessage) lstrcpy(szMessage, given.szMessage);
}

void WriteProfileInt(LPCSTR szSection, LPCSTR szKey, int i) {
    char achBuf[40];
    // The cast to WORD keeps the low 16 bits and drops the sign, so 25 is written as "25" but -1
    // as "65535".
    std::snprintf(achBuf, sizeof(achBuf), "%u", static_cast<unsigned>(static_cast<WORD>(i)));
    WritePrivateProfileString(szSection, szKey, achBuf, szIniFile);
}
