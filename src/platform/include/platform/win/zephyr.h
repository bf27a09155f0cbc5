// Calls of this platform with no customary counterpart: object counts and test support.
#pragma once

#include "platform/win/base.h"

// Kinds of objects whose live counts can be read; also the kind bits of their handles.
enum ZEPHYR_OBJECT_KIND {
    ZK_WINDOW = 1,
    ZK_DC,
    ZK_BITMAP,
    ZK_BRUSH,
    ZK_FONT,
    ZK_PALETTE,
    ZK_RESOURCE,
    ZK_INSTANCE,
    ZK_TIMER,
    ZK_PROCINSTANCE,
    ZK_COUNT
};
int ZephyrLiveObjects(int kind);

// Catches the signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) for the life of the
// process; the message queue then ends the session cleanly. Called from the program's first
// constructor, so that one sent as it starts ends it cleanly too, and so that no display library
// installs handlers of its own.
void ZephyrCatchEndSignals(void);

// Switches the headless display to another size and format, "headless:WIDTHxHEIGHTxBPP" with
// BPP 4, 8 or 32. Fails while windows exist. Objects already made keep their formats.
BOOL ZephyrSetDisplay(LPCSTR display);

// Locks the screen for the rest of the run, before anything is shown: no key or click reaches
// another program or the desktop's shortcuts, and nothing but `lpszStored`, the stored form of
// the password (a hash, the older scramble or empty), opens it again. On a real X display the
// screen goes to a guard, a small program of its own that holds it whatever becomes of this one:
// the call does not return there, and the program starts again under the guard, where the call
// returns TRUE at once; it exits with code 1 when the guard cannot be started. TRUE off-screen
// and in another program's window (that program keeps the lock, if any); FALSE where the
// desktop allows no program to hold the keyboard.
BOOL ZephyrLockScreen(LPCSTR lpszStored);

// Reads one pixel of the composed screen as 0x00RRGGBB.
DWORD ZephyrScreenPixel(int x, int y);

// Saves the composed screen as a PNG file.
BOOL ZephyrSnapshot(LPCSTR path);

// Queues input as the headless display's script does: one script line, such as "key a",
// "move 3 0", "moveto 10 10", "click left", "type abc" (without the "at MS" prefix; it is due now).
BOOL ZephyrInject(LPCSTR line);

// Watches every block transfer (BitBlt and StretchBlt), before it is made; NULL stops watching.
typedef void (*ZEPHYR_BLT_OBSERVER)(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                                    int cxSrc, int cySrc, DWORD rop);
void ZephyrObserveBlits(ZEPHYR_BLT_OBSERVER observer);

// A seed fixed by the platform options (ZEPHYR_SEED, --seed), so a run can be repeated: TRUE and
// *seed set when there is one.
BOOL ZephyrFixedSeed(WORD* seed);
// The polls of the queue from now until `dwTime` (timeGetTime) only wait for that time to come:
// an empty one rests until then, or until input comes, instead of a millisecond at a time. The
// wait ends with input taken, a GetMessage, or the time.
void ZephyrPollsWaitUntil(DWORD dwTime);

// The show's trace (ZEPHYR_TRACE, --trace): one JSON object a line. ZephyrTracing tells whether
// it is on, so that callers build nothing when it is off; ZephyrTrace writes {"t":MS,"kind":KIND}
// with `fields` (JSON members without braces, or "") after the kind.
BOOL ZephyrTracing(void);
void ZephyrTrace(LPCSTR kind, LPCSTR fields);

// Passwords, kept as salted, slow one-way hashes in the system's default crypt method.
// ZephyrHashPassword writes the hash of `lpszPassword` with a fresh salt into `lpszHash`
// (`cbHash` bytes with the zero; ZEPHYR_HASH_SIZE always fits); FALSE when no hash was made.
// ZephyrCheckPassword hashes `lpszPassword` with the setting of `lpszHash` and compares in
// constant time; ZPC_NOTAHASH when `lpszHash` does not begin with '$' or its setting does not
// parse (so it is some other stored form). ZephyrWipe clears memory that held a secret, in a
// way that the compiler keeps.
#define ZEPHYR_HASH_SIZE 384
enum ZEPHYR_PASSWORD_CHECK { ZPC_NOGUARD = -2, ZPC_NOTAHASH = -1, ZPC_MISMATCH = 0, ZPC_MATCH = 1 };
BOOL ZephyrHashPassword(LPCSTR lpszPassword, LPSTR lpszHash, int cbHash);
int ZephyrCheckPassword(LPCSTR lpszPassword, LPCSTR lpszHash);
// Under the guard of a locked screen, the guard checks an entry (upper-cased, with its scrambled
// form) against the stored form it was given: ZPC_MATCH, and the guard unlocks once the program
// has ended, or ZPC_MISMATCH. ZPC_NOGUARD where no guard holds the screen.
int ZephyrGuardCheck(LPCSTR lpszEntry, LPCSTR lpszScrambled);
// The milliseconds for which the guard takes no other check after its last wrong one (the wait
// grows with each); -1 where no guard holds the screen.
int ZephyrGuardWait(void);
void ZephyrWipe(LPVOID lpBuffer, int cbBuffer);

// Profile files, beyond the customary calls. A file is read only when it is a regular file of at
// most ZEPHYR_PROFILE_MAX bytes (never a FIFO or a device, which could block or never end), and
// once per change of its device, inode, size and times. ZephyrProfileState tells what the last
// profile call met in its file; `lpszPath` gets the file's path and `lpszReason` why it failed in
// a few words, such as "Permission denied" ("" when nothing failed); either may be NULL:
//   ZPS_OK          read whole as text, or the write was stored (or had nothing to change)
//   ZPS_NOFILE      there is none: the reads gave the defaults
//   ZPS_UNREADABLE  it is there but could not be read whole as text, and the reads gave the
//                   defaults; a file holding a NUL byte (UTF-16, binary) is still read line by line
//   ZPS_NOTSTORED   the write failed and the file is as it was
// ZephyrWritePrivateProfileSecret is WritePrivateProfileString for a secret, such as a password's
// hash: the file is left readable and writable by its owner alone (mode 0600) before the secret
// is in it, and a file that others could read is told once on standard error.
// ZephyrReport writes one line, "zephyr: " and the text, on standard error.
#define ZEPHYR_PROFILE_MAX 1048576
enum ZEPHYR_PROFILE_STATE { ZPS_OK, ZPS_NOFILE, ZPS_UNREADABLE, ZPS_NOTSTORED };
int ZephyrProfileState(LPSTR lpszPath, int cbPath, LPSTR lpszReason, int cbReason);
BOOL ZephyrWritePrivateProfileSecret(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename);
void ZephyrReport(LPCSTR lpszText);
